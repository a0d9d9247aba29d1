// The merchant window: an NPC's goods for sale, or the player's own slots
// the NPC will buy, as a scrolling list with icons, names and prices.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "client/render/focus_ring.h"
#include "client/render/texture.h"
#include "client/windows/window_kit.h"

namespace tavrin::net {
struct DialogMenu;
}

namespace tavrin::core {

inline constexpr std::uint8_t kShopBuy = 2;
inline constexpr std::uint8_t kShopSell = 4;
inline constexpr int kShopWidth = 476;
inline constexpr int kShopHeight = 427;
inline constexpr int kShopDefaultX = 286;
inline constexpr int kShopDefaultY = 121;
inline constexpr int kShopListHeight = 173;

// One entry of the menu as the server sent it.
struct ShopGoods {
  int icon = -1;  // -1 none
  int colour = 0;
  std::uint32_t price = 0;
  std::string name;
  std::string description;
  std::uint8_t slot = 0;  // sell mode: the player's inventory slot
};

// What one row shows.
struct ShopRow {
  int icon = -1;
  int colour = 0;
  std::string name;
  std::string description;
  std::uint32_t count = 0;  // 0: none shown
};

struct ShopState {
  bool open = false;
  int seenCounter = 0;  // the last GameSession::menuCounter taken over
  std::uint8_t mode = 0;
  std::uint32_t npcId = 0;
  std::uint8_t portraitKind = 0;
  std::uint16_t portraitSprite = 0;
  std::uint8_t portraitColour = 0;
  std::string title;
  std::vector<ShopGoods> goods;
  int selected = -1;
  int firstRow = 0;
  WindowPlacement placement;
  SDL_Rect windowRect{0, 0, 0, 0};
  SDL_Rect listRect{0, 0, 0, 0};
  SDL_Rect trackRect{0, 0, 0, 0};
  SDL_Rect thumbRect{0, 0, 0, 0};
  bool thumbDragging = false;
  std::array<SDL_Rect, 2> buttonRects{};  // OK, CANCEL
  std::array<bool, 2> buttonEnabled{};
  FocusRing focus;
  int hoveredButton = -1;
  int rowHeight = 34;
  int visibleRows = 1;
  Texture* frameTexture = nullptr;
  bool artFailed = false;
};

// The open window or its list's thumb is being dragged.
inline bool dragUnderWay(const ShopState& s) { return s.open && (s.placement.dragging || s.thumbDragging); }
// Ends them all: at a release, when their owner closes, at the session reset.
inline void endDrags(ShopState& s) { s.placement.dragging = s.thumbDragging = false; }

// Opens the window on a received menu record.
void openShop(ShopState& s, const net::DialogMenu& record);
// Back to closed, for a session reset.
void resetShop(ShopState& s);
// Row height and visible rows of the list for an interface line height.
int shopRowHeight(int lineHeight);
int shopIconSize(int lineHeight);
// The selection moved by an arrow (wrapping), the list following it.
void stepShopSelection(ShopState& s, int step);

}  // namespace tavrin::core
