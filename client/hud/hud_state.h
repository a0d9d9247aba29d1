// The HUD frame, the button strip and menu, the notice lines, the info and bar
// labels and the timer.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "client/render/font.h"
#include "client/render/picture_pieces.h"
#include "client/render/scale_filter.h"
#include "client/render/texture.h"

namespace tavrin::core {

struct NoticeLine {
  std::optional<Texture> text;
  std::optional<Texture> outline;
};

struct HudLabel {
  // The text before fitting and the width and font it was fitted to;
  // `text` is the fitted form.
  std::string source;
  int fitWidth = -1;
  std::uint64_t fitFont = 0;
  std::string text;
  std::optional<Texture> texture;
  std::optional<Texture> shadow;
  int width = 0;
  int height = 0;
};

struct HudGlyphBox {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

struct HudState {
  Texture* hudFrameTexture = nullptr;  // "hud_frame": the frame stretched to the canvas
  PicturePieces hudFramePieces;        // and the pieces it is drawn in
  ScaleFilter hudFrameFilter = ScaleFilter::Nearest;  // the scale quality it was stretched with
  // "hud_frame_toggle": the frame picture's minimap icon stretched to the
  // minimap toggle, made with the frame.
  Texture* minimapToggleIcon = nullptr;
  bool hudFrameFailed = false;
  std::vector<NoticeLine> noticeLines;
  int noticeLinesWidth = 0;
  int noticeLinesCounter = -1;
  const resource::Font* noticeLinesFont = nullptr;
  int noticeLinesScale = 0;
  // bar_square, bar_squarefill, bar_close, bar_circle, bar_gift, bar_mail,
  // bar_gift_new, bar_mail_new, bar_glow, bar_menu, bar_menu_on
  std::array<Texture*, 11> stripTextures{};
  bool stripArtLoaded = false;
  bool stripArtFailed = false;
  // 0 empty, 1 gift, 2 mail, 3 opacity, 4 hide/show, 5 split, 6 menu button
  std::array<SDL_Rect, 7> hudStripRects{};
  // The chat toggles of the strip (chatSplit, chatLogHidden, chatLogOpacity)
  // are members of the chat record (client/hud/chat_state.h).
  bool hudMenuOpen = false;
  SDL_Rect hudMenuBox{0, 0, 0, 0};
  std::array<SDL_Rect, 6> hudMenuRows{};
  std::array<HudLabel, 4> infoLabelCache;
  std::array<HudLabel, 6> barLabelCache;
  std::array<std::array<Texture*, 3>, 3> barArt{};  // red, blue, cream x body, left, right
  bool barArtLoaded = false;
  bool barArtFailed = false;
  int timerMode = 0;  // 0 none, 1 counting up, 2 counting down
  std::uint32_t timerSeconds = 0;
  double timerClock = 0.0;
  int timerCounterSeen = 0;
  std::array<Texture*, 11> timerGlyphs{};  // digits 0..9 and the colon
  std::array<Texture*, 11> timerShadows{};
  std::array<HudGlyphBox, 11> timerGlyphBoxes{};
  bool timerGlyphsFailed = false;
};

}  // namespace tavrin::core
