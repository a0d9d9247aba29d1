// The user look of the side panel's tab 0: the own equipment, stats and
// legend pages, and another player's profile, equipment and legend. The
// records the Application holds for it and the arithmetic of its pages,
// kept apart from the drawing so that it can be checked without a window.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "client/actors/appearance.h"
#include "client/net/session_records.h"
#include "client/net/window_records.h"
#include "client/render/color.h"
#include "client/render/texture.h"

namespace tavrin::net {
class GameSession;
}

namespace tavrin::core {

// The panel: 192x287 art shown at 207x269 at (1068, 75).
inline constexpr int kUserLookX = 1068;
inline constexpr int kUserLookY = 75;
inline constexpr int kUserLookW = 207;
inline constexpr int kUserLookH = 269;
inline constexpr double kUserLookSx = 207.0 / 192.0;
inline constexpr double kUserLookSy = 269.0 / 287.0;
// Written when a legend page opens: the next draw clamps it to the end.
inline constexpr int kLegendScrollToEnd = 16777216;
// Line textures kept before the far ones are dropped.
inline constexpr std::size_t kLegendTextureCacheLimit = 512;
inline constexpr int kLegendMaxLinesPerEntry = 8;

struct EquipSlot {
  int column;
  int row;
  int code;
  const char* name;
};
inline constexpr int kEquipSlotCount = 14;
inline constexpr EquipSlot kEquipSlots[kEquipSlotCount] = {
    {0, 0, 22, "face accessory"}, {1, 0, 4, "helmet"},  {2, 0, 23, "crown"},
    {0, 1, 1, "weapon"},          {1, 1, 2, "armour"},  {2, 1, 3, "shield"},
    {0, 2, 7, "left accessory"},  {1, 2, 14, "mantle"}, {2, 2, 8, "right accessory"},
    {0, 3, 20, "left sub"},       {1, 3, 16, "coat"},   {2, 3, 21, "right sub"},
    {0, 4, 6, "necklace"},        {1, 4, 13, "boots"},
};
// The art rectangle (x, y, 52, 51) of slot `index` (0..13).
SDL_Rect equipSlotArtRect(int index);
// The equipment page's two option buttons, in art pixels.
inline constexpr SDL_Rect kUserLookOptionButtons[2] = {{126, 228, 26, 26}, {154, 228, 26, 26}};

// Texture pointers owned by the texture cache; null when the frame is missing.
struct UserLookArt {
  Texture* equip = nullptr;
  Texture* stats = nullptr;
  Texture* legend = nullptr;
  Texture* target = nullptr;
  Texture* statbuts2 = nullptr;
  Texture* statbuts7 = nullptr;
  Texture* statbuts3 = nullptr;
  Texture* statbuts8 = nullptr;
  Texture* statbuts4 = nullptr;
  Texture* invenbut5 = nullptr;
  Texture* invenbut12 = nullptr;
  Texture* invenbut6 = nullptr;
  Texture* invenbut13 = nullptr;
  Texture* invenbut4 = nullptr;
  Texture* invenbut11 = nullptr;
};

// One art frame of the panel: where the texture goes in UserLookArt.
struct UserLookArtFrame {
  Texture* UserLookArt::*field;
  const char* key;
  const char* sprite;
  int frame;
  const char* palette;  // "" the sprite's own
};
inline constexpr int kUserLookArtFrames = 15;
extern const UserLookArtFrame kUserLookArtTable[kUserLookArtFrames];

struct StatLabel {
  std::string text;
  Color colour = 0;
  std::optional<Texture> main;
  std::optional<Texture> outline;
  int width = 0;
  int height = 0;
};

struct StatField {
  int fieldId = 0;
  std::string text;
  Color colour = 0;
};

struct StatFieldLayout {
  int left;
  int right;
  int top;
  int align;  // 0 left, 1 centred, 2 right
};
extern const StatFieldLayout kStatFieldLayout[14];

struct LegendLine {
  int entryIndex = 0;
  bool firstLine = false;
  std::string text;
};

struct LegendLineTexture {
  std::optional<Texture> texture;
  int width = 0;
  int height = 0;
};

// Everything of the user look: its pages, the legend scroll, another
// player's view and the hit areas of the page drawn last. The side panel's
// tab strip and right click act on this same record.
struct UserLookState {
  int userLookPage = 0;  // own page: 0 equipment, 1 stats, 2 legend
  int legendScroll = 0;  // kLegendScrollToEnd: the legend page shows its end
  UserLookArt art;
  std::array<SDL_Rect, kEquipSlotCount> equipSlotRects{};
  std::array<SDL_Rect, 2> tabRects{};
  SDL_Rect nextRect{0, 0, 0, 0};
  SDL_Rect prevRect{0, 0, 0, 0};
  std::array<StatLabel, 14> statLabels;

  // Legend page.
  std::vector<LegendLine> legendLines;
  std::unordered_map<int, LegendLineTexture> legendLineTextures;
  std::uint64_t legendWrapKey = ~std::uint64_t{0};
  int legendWrapWidthFirst = -1;
  int legendWrapWidthRest = -1;
  int legendVisibleRows = 1;
  bool legendExpanded = false;
  SDL_Rect legendTrackRect{0, 0, 0, 0};
  SDL_Rect legendThumbRect{0, 0, 0, 0};
  bool legendThumbDragging = false;
  int legendThumbGrab = 0;
  SDL_Rect legendToggleRect{0, 0, 0, 0};

  // Another player's look.
  bool lookingAtOtherUser = false;
  int otherProfileSeen = 0;
  int otherLookPage = 0;
  int otherDescScroll = 0;
  int otherDescVisibleLines = 1;
  SDL_Rect otherDescTrackRect{0, 0, 0, 0};
  SDL_Rect otherDescThumbRect{0, 0, 0, 0};
  SDL_Rect otherPageButtonRect{0, 0, 0, 0};
  std::array<SDL_Rect, 3> otherProfileButtonRects{};
  bool otherDescDragging = false;
  int otherDescDragStartY = 0;
  int otherDescDragStartScroll = 0;
};

// The legend's or another player's description's thumb is being dragged.
inline bool dragUnderWay(const UserLookState& look) { return look.legendThumbDragging || look.otherDescDragging; }
// Ends them all: at a release, when their owner closes, at the session reset.
inline void endDrags(UserLookState& look) { look.legendThumbDragging = look.otherDescDragging = false; }

// An art rectangle of the panel on the canvas, rounding halves away from
// zero; width and height at least 1.
SDL_Rect userLookArtRect(int x, int y, int w, int h);
// The same for a panel at (x0, y0) drawn at scale (sx, sy).
SDL_Rect scaledArtRect(int x0, int y0, double sx, double sy, int x, int y, int w, int h);

// The texts and colours of the stats page, in drawing order (fields 0, 1,
// 4, 8-11 from a valid status page, 2, 3, 5-7, 12, 13 from valid status
// values).
std::vector<StatField> buildStatFields(const net::StatusPage& page, bool pageValid,
                                       const net::StatusValues& values, bool valuesValid);
// Totem name and colour by the totem status value.
std::string totemName(int totem);
Color totemColour(int totem);

// Colour of a legend entry by its colour value.
Color legendColour(int colour);
// Middle bands of the legend panel: 19, or with `expanded` as many as reach
// down to y 604 of the canvas (at most 128).
int legendBandCount(int y0, double sy, bool expanded);
// Wraps `entries`: at most 8 lines each, the first line `widthFirst` wide,
// the rest `widthRest` (in the measurer's pixels); `wrap` breaks a text into
// pieces that fit (nothing without a font: every entry is one line).
using WrapFunction = std::function<std::vector<std::string>(const std::string& text, int width)>;
std::vector<LegendLine> wrapLegendEntries(const std::vector<net::LegendEntry>& entries, int widthFirst,
                                          int widthRest, const WrapFunction& wrap);
// Drops the cached line textures far from the visible rows once the cache
// holds more than 512.
void evictLegendTextures(std::unordered_map<int, LegendLineTexture>& cache, int scroll, int visibleRows);

// Description lines of another player's profile: each paragraph wrapped at
// `width`; continuation lines get two spaces in front and wrap at
// `continuationWidth`.
std::vector<std::string> wrapDescription(const std::string& description, int width, int continuationWidth,
                                         const WrapFunction& wrap, bool haveFont);
// Height of a scrollbar thumb over `trackHeight` for `visible` of `total`
// lines, at least `minimum`.
int scrollThumbHeight(int trackHeight, int visible, int total, int minimum);

// A look from the profile's 28 look values (when the player is not in view).
Appearance profileAppearance(const net::UserProfile& profile);

// Leaving another player's view.
void leaveOtherLook(UserLookState& look);
// Forgets the legend's wrapped lines, their textures and scrollbar: they
// were made from a status page or profile of a session that has ended, and
// the next session's page starts under the same counter value. The next
// draw wraps the legend afresh.
void forgetLegendLines(UserLookState& look);

// The tab shown after a click on strip row `row` (0..5) while `tab` is
// shown: the row, or -1 when it is the tab already shown; row 4 changes
// nothing. Row 0 leaves another player's look for the own look, and opens
// the own look on its first page with the legend at its end.
int tabStripRowClick(int row, int tab, UserLookState& look);

// The helmet toggle: the close box square of the helmet slot as the
// equipment page last drew it; empty while that page is not shown.
SDL_Rect helmetToggleRect(const UserLookState& look);

// The pages drawn by Application::renderUserLook and their mouse handlers
// (application_user_look*.cpp).
class Application;
const StatLabel* statLabel(Application& app, int fieldId, const std::string& text, Color colour, int textScale);
void renderUserLookStats(Application& app, int x0, int y0, double sx, double sy);
void renderUserLookLegend(Application& app, int x0, int y0, double sx, double sy);
void wrapLegendLines(Application& app, int widthFirst, int widthRest, int textScale);
const std::vector<net::LegendEntry>& legendEntries(const Application& app);
bool handleLegendScrollMouse(Application& app, const SDL_Event& event);
void renderUserLookTarget(Application& app);
void renderUserLookTargetEquipment(Application& app, int x0, int y0, double sx, double sy);
bool handleUserLookTargetMouse(Application& app, const SDL_Event& event);

}  // namespace tavrin::core
