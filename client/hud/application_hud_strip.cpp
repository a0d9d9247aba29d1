// The button strip on the chat bar (menu button, chat split, hide/show and
// opacity toggles, mail and gift icons) and the HUD popup menu. Without
// their pictures the menu button and the three toggles are drawn plain.
#include <SDL_ttf.h>

#include <algorithm>
#include <string>

#include "client/hud/chat_state.h"
#include "client/hud/hud_layout.h"
#include "client/hud/hud_state.h"
#include "client/net/game_session.h"
#include "client/render/renderer.h"
#include "client/render/texture_cache.h"
#include "client/shell/application.h"
#include "client/windows/confirmations_state.h"
#include "client/windows/window_kit.h"
#include "client/world/movement_state.h"

namespace tavrin::core {
namespace {

// Sound played by the menu rows, the menu button and the opacity and hide/show toggles; the mail
// icon and the chat split toggle play none.
constexpr int kClickSound = 408;

// Indexes into hud->stripTextures. The first nine follow kStripFiles in order; kMenu and kMenuOn
// are filled from frames of the UI archive instead.
enum StripPicture {
  kSquare = 0,
  kSquareFill,
  kClose,
  kCircle,
  kGift,
  kMail,
  kGiftNew,
  kMailNew,
  kGlow,
  kMenu,
  kMenuOn,
};

// Loaded once, in this order, into stripTextures[0..8]; a file that fails to load leaves its entry
// null.
constexpr const char* kStripFiles[9] = {
    "assets/textures/bar_square.png",   "assets/textures/bar_squarefill.png", "assets/textures/bar_close.png",
    "assets/textures/bar_circle.png",   "assets/textures/bar_gift.png",       "assets/textures/bar_mail.png",
    "assets/textures/bar_gift_new.png", "assets/textures/bar_mail_new.png",   "assets/textures/bar_glow.png",
};

// In canvas pixels. Its rect is stored in hit slot 6, which renderHudMenu also uses as the anchor
// for the popup menu.
constexpr SDL_Rect kMenuButton{972, 681, 79, 22};
constexpr int kToggleY = 683;
constexpr int kToggleW = 25;
constexpr int kToggleH = 18;
// In art space, which placeHudStripIcon scales by 1048/809 across and 720/768 down. For example, y
// 729 becomes 683 (equal to kToggleY), and size 20 becomes 25 wide by 18 high, the same as a
// toggle.
constexpr int kIconArtY = 729;
constexpr int kIconArtSize = 20;

// Plain stand-ins for missing strip and menu pictures.
constexpr Color kStripButtonFill = rgba(60, 44, 22, 228);
// Colours hold alpha in the top byte; plainBox depends on this when it swaps in its own alpha.
constexpr Color kStripButtonFillOn = rgba(124, 96, 46, 235);
constexpr Color kStripButtonBorder = rgba(150, 120, 70, 240);
constexpr Color kStripMark = rgba(232, 206, 150);

constexpr Color kMenuFill = rgba(60, 44, 22, 228);
constexpr Color kMenuBorder = rgba(150, 120, 70, 240);
constexpr Color kMenuHighlight = rgba(124, 96, 46, 235);
constexpr Color kMenuLabel = rgba(252, 242, 218);
constexpr Color kMenuLabelGrey = rgba(140, 128, 110);

// Indexed by menu row. Rows 0 to 4 go through runHudMenuEntry; row kQuitRow is handled directly by
// handleHudMenuMouse.
constexpr const char* kMenuLabels[kHudMenuRows] = {"Board", "Mail", "Userlist", "Hotkey", "Ranking", "Quit"};
// The only row that stays live while disconnected; it is checked before the connection test in
// handleHudMenuMouse.
constexpr int kQuitRow = 5;

}  // namespace

// Returns a pointer into the texture cache, or nullptr when there is no cache or the load throws
// any std::exception.
Texture* Application::tryLoadTexture(const std::string& path) {
  if (!textures) return nullptr;
  try {
    return &textures->load(path);
  } catch (const std::exception&) {
    return nullptr;
  }
}

// Clears every hit rect first, so a slot that is not drawn this frame cannot be clicked. Hit slots
// are: 6 menu, 5 split, 4 hide/show, 3 opacity, 2 mail, 1 gift.
void Application::renderHudButtonStrip() {
  hud->hudStripRects.fill(SDL_Rect{0, 0, 0, 0});
  if (!renderer || !textures) return;
  // stripArtLoaded is set before loading, so failed pictures are not retried every frame.
  if (!hud->stripArtLoaded) {
    hud->stripArtLoaded = true;
    if (!ensureUiArchives(*this)) hud->stripArtFailed = true;
    for (int i = 0; i < 9; ++i) hud->stripTextures[static_cast<std::size_t>(i)] = tryLoadTexture(kStripFiles[i]);
    if (uiArchives) {
      hud->stripTextures[kMenu] = loadUiFrameTexture("bar_menu", "menuvar.epf", 0);
      hud->stripTextures[kMenuOn] = loadUiFrameTexture("bar_menu_on", "menuvar.epf", 2);
    }
    if (!hud->stripTextures[kMenu]) hud->stripArtFailed = true;
  }

  const bool connected = session && session->connected;
  const bool newMail = connected && session->newMail;
  const bool newGift = connected && session->newGift;
  int cursor = 812;

  // Menu button.
  if (hud->stripTextures[kMenu]) {
    // The highlighted picture is used only while the menu is open and that picture exists;
    // otherwise the normal one is shown.
    Texture* menu = hud->hudMenuOpen && hud->stripTextures[kMenuOn] ? hud->stripTextures[kMenuOn] : hud->stripTextures[kMenu];
    renderer->drawScaled(*menu, kMenuButton.x, kMenuButton.y, kMenuButton.w, kMenuButton.h);
  } else {
    drawRoundedBox(kMenuButton, 4, hud->hudMenuOpen ? kStripButtonFillOn : kStripButtonFill, kStripButtonBorder);
    // Three bars, 19 by 2 pixels and 4 pixels apart, drawn in the middle of the plain button.
    for (int i = 0; i < 3; ++i) renderer->fillRect(kMenuButton.x + 30, kMenuButton.y + 6 + 4 * i, 19, 2, kStripMark);
  }
  hud->hudStripRects[6] = kMenuButton;
  // From here on, cursor is an art-space x that moves leftwards as each item is placed.
  cursor = 746;

  // The three chat toggles, right to left: split, hide/show, opacity.
  const auto toggleRect = [&cursor]() { return SDL_Rect{(cursor - 20) * 1048 / 809, kToggleY, kToggleW, kToggleH}; };
  // Draws an outline inset 3 by 2 pixels and, if filled, an inner block inset 6 by 5, in
  // kStripMark with its alpha replaced by the clamped value.
  const auto plainBox = [this](const SDL_Rect& r, bool filled, int alpha) {
    const Uint8 a = static_cast<Uint8>(std::clamp(alpha, 0, 255));
    renderer->drawRect(r.x + 3, r.y + 2, r.w - 6, r.h - 4, (kStripMark & 0x00FFFFFFu) | (Color{a} << 24));
    if (filled) renderer->fillRect(r.x + 6, r.y + 5, r.w - 12, r.h - 10, (kStripMark & 0x00FFFFFFu) | (Color{a} << 24));
  };

  {
    const SDL_Rect r = toggleRect();
    // While the chat is split, the split toggle shows the filled square.
    Texture* picture = hud->stripTextures[chat->chatSplit == 1 ? kSquareFill : kSquare];
    if (picture) {
      renderer->drawScaled(*picture, r.x, r.y, r.w, r.h);
    } else {
      plainBox(r, chat->chatSplit == 1, 255);
    }
    hud->hudStripRects[5] = r;
    cursor -= 25;
  }
  {
    const SDL_Rect r = toggleRect();
    // While the log is hidden, the circle picture is used if it loaded, otherwise the close
    // picture. The plain fallback draws a filled box when hidden and a box with a bar across it
    // when shown.
    Texture* picture = chat->chatLogHidden && hud->stripTextures[kCircle] ? hud->stripTextures[kCircle] : hud->stripTextures[kClose];
    if (picture) {
      renderer->drawScaled(*picture, r.x, r.y, r.w, r.h);
    } else if (chat->chatLogHidden) {
      plainBox(r, true, 255);
    } else {
      plainBox(r, false, 255);
      renderer->fillRect(r.x + 7, r.y + 8, r.w - 14, 2, kStripMark);
    }
    hud->hudStripRects[4] = r;
    cursor -= 25;
  }
  {
    const SDL_Rect r = toggleRect();
    // The three opacity states: 0 is filled and opaque, 1 is filled at alpha 128, 2 is an empty,
    // opaque square.
    const int alpha = chat->chatLogOpacity == 1 ? 128 : 255;
    Texture* picture = hud->stripTextures[chat->chatLogOpacity < 2 ? kSquareFill : kSquare];
    if (picture) {
      renderer->copyWithAlpha(*picture, nullptr, &r, alpha);
    } else {
      plainBox(r, chat->chatLogOpacity < 2, alpha);
    }
    hud->hudStripRects[3] = r;
    cursor -= 25;
  }

  // Mail and gift icons: left out without their pictures.
  const bool mailGlow = newMail && hud->stripTextures[kMailNew];
  placeHudStripIcon(2, mailGlow ? hud->stripTextures[kMailNew] : hud->stripTextures[kMail], cursor, kIconArtSize, kIconArtSize,
                    kIconArtY, mailGlow);
  const bool giftGlow = newGift && hud->stripTextures[kGiftNew];
  placeHudStripIcon(1, giftGlow ? hud->stripTextures[kGiftNew] : hud->stripTextures[kGift], cursor, kIconArtSize, kIconArtSize,
                    kIconArtY, giftGlow);
}

// Moves cursor left by width, draws the icon there and records its canvas rect in the slot, then
// leaves a 5-pixel art gap. The glow is drawn first, 4 art pixels larger on every side. Example:
// the mail icon lands at canvas x 843 and the gift icon at 810.
void Application::placeHudStripIcon(int slot, Texture* texture, int& cursor, int width, int height, int artY,
                                    bool glow) {
  if (!texture || !renderer || slot < 0 || slot >= kHudStripSlots) return;
  cursor -= width;
  const SDL_Rect r{cursor * 1048 / 809, artY * 720 / 768, std::max(1, width * 1048 / 809),
                   std::max(1, height * 720 / 768)};
  if (glow && hud->stripTextures[kGlow]) {
    renderer->drawScaled(*hud->stripTextures[kGlow], (cursor - 4) * 1048 / 809, (artY - 4) * 720 / 768,
                         std::max(1, (width + 8) * 1048 / 809), std::max(1, (height + 8) * 720 / 768));
  }
  renderer->drawScaled(*texture, r.x, r.y, r.w, r.h);
  hud->hudStripRects[static_cast<std::size_t>(slot)] = r;
  cursor -= 5;
}

// Clears the box and row rects first, so a closed menu takes no clicks. This depends on
// renderHudButtonStrip having set hit slot 6 earlier in the same frame; if that slot is empty, the
// menu closes itself.
void Application::renderHudMenu() {
  hud->hudMenuBox = SDL_Rect{0, 0, 0, 0};
  hud->hudMenuRows.fill(SDL_Rect{0, 0, 0, 0});
  if (!hud->hudMenuOpen || !renderer) return;
  const SDL_Rect& anchor = hud->hudStripRects[6];
  if (anchor.w <= 0 || anchor.h <= 0) {
    hud->hudMenuOpen = false;
    return;
  }
  // Labels are measured in the bold font at device size, divided by the scale and padded by 1; the
  // widest label wins. Without a font the width is 0.
  const int scale = std::max(uiScale, 1);
  const resource::Font* font = uiFontLarge ? uiFontLarge.get() : uiFontScaled ? uiFontScaled.get() : uiFont.get();
  int labelWidth = 0;
  for (const char* label : kMenuLabels) {
    const int w = font && font->get() ? font->bold().width(label) : 0;
    labelWidth = std::max(labelWidth, w / scale + 1);
  }
  // With the 22-pixel menu button this gives 18, never less than 16.
  const int rowHeight = std::max(16, anchor.h - 4);
  const PopupMenuLayout layout = layoutPopupMenu(anchor, labelWidth, rowHeight, kCanvasWidth, kCanvasHeight);
  hud->hudMenuBox = layout.box;
  hud->hudMenuRows = layout.rows;

  // The caller's blend mode is saved here and restored at the end.
  SDL_BlendMode previous = SDL_BLENDMODE_NONE;
  SDL_GetRenderDrawBlendMode(renderer->get(), &previous);
  SDL_SetRenderDrawBlendMode(renderer->get(), SDL_BLENDMODE_BLEND);
  drawRoundedBox(hud->hudMenuBox, 5, kMenuFill, kMenuBorder);
  const bool connected = session && session->connected;
  for (int i = 0; i < kHudMenuRows; ++i) {
    const SDL_Rect& row = hud->hudMenuRows[static_cast<std::size_t>(i)];
    // While disconnected, every row except Quit is drawn grey and gets no hover highlight.
    if (i != kQuitRow && !connected) {
      drawBoldLabel(kMenuLabels[i], row, kMenuLabelGrey);
      continue;
    }
    if (pointInRect(row, mouseX, mouseY)) {
      drawRoundedBox(SDL_Rect{row.x + 2, row.y + 1, row.w - 4, row.h - 2}, 3, kMenuHighlight, kMenuHighlight);
    }
    drawBoldLabel(kMenuLabels[i], row, kMenuLabel);
  }
  SDL_SetRenderDrawBlendMode(renderer->get(), previous);
}

// While the menu is open, this consumes every left press. Quit works even when disconnected: it
// opens the logout confirmation and clears the walk path. A press outside the box closes the menu.
// A press inside the box but between rows, or on a disabled row, keeps the menu open.
bool Application::handleHudMenuMouse(const SDL_Event& event) {
  if (!hud->hudMenuOpen || event.type != SDL_MOUSEBUTTONDOWN || event.button.button != SDL_BUTTON_LEFT) return false;
  const int x = event.button.x;
  const int y = event.button.y;
  const int row = firstRectAt(hud->hudMenuRows, x, y);
  if (row == kQuitRow) {
    hud->hudMenuOpen = false;
    confirmations->logoutConfirmOpen = true;
    movement->walkPath.clear();
    playSound(kClickSound);
    return true;
  }
  if (row < 0) {
    if (!pointInRect(hud->hudMenuBox, x, y)) hud->hudMenuOpen = false;
    return true;
  }
  if (!(session && session->connected)) return true;
  hud->hudMenuOpen = false;
  runHudMenuEntry(row);
  playSound(kClickSound);
  return true;
}

// Row values outside 0 to 4, including the Quit row, do nothing here.
void Application::runHudMenuEntry(int row) {
  if (row == 0) openBoards();
  if (row == 1) openMail();
  if (row == 2) openUserList();
  if (row == 3) openMacroWindow();
  if (row == 4) openRanking();
}

// Hit-tests against the rects stored by the last renderHudButtonStrip.
bool Application::handleHudStripMouse(const SDL_Event& event) {
  if (event.type != SDL_MOUSEBUTTONDOWN || event.button.button != SDL_BUTTON_LEFT) return false;
  switch (firstRectAt(hud->hudStripRects, event.button.x, event.button.y)) {
    case 0:  // the empty slot and the gift: nothing to open, but the click is used
    case 1:
      return true;
    case 2:  // mail, opened without a click sound
      openMail();
      return true;
    case 3:
      // Cycles 0, 1, 2, then back to 0.
      chat->chatLogOpacity = (chat->chatLogOpacity + 1) % 3;
      playSound(kClickSound);
      return true;
    case 4:
      chat->chatLogHidden = !chat->chatLogHidden;
      playSound(kClickSound);
      return true;
    case 5:
      chat->chatSplit = chat->chatSplit == 0 ? 1 : 0;
      // The chat log and the message pane re-wrap at their new widths.
      chat->chatLogWrapWidth = -1;
      chat->messagePaneCacheWidth = -1;
      chat->chatLogDirty = true;
      // The message pane scroll resets because its line breaks change.
      chat->messagePaneScroll = 0;
      return true;
    case 6:
      // This only opens the menu.
      hud->hudMenuOpen = true;
      playSound(kClickSound);
      return true;
    default:
      return false;
  }
}

}  // namespace tavrin::core
