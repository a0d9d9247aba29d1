// The user look of the side panel's tab 0, own view: the equipment page
// (worn items taken off by a click, the helmet toggle, two option
// buttons), the stats page and the page arrows; the choice of the page
// drawn each frame, the S key and the mouse chain of the panel's pages.
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "client/assets/epf_sprite.h"
#include "client/assets/ui_archive_set.h"
#include "client/hud/side_panel_state.h"
#include "client/hud/user_look.h"
#include "client/net/game_session.h"
#include "client/render/draw_geometry.h"
#include "client/render/renderer.h"
#include "client/render/texture_cache.h"
#include "client/shell/application.h"
#include "client/shell/session_counter_copies.h"
#include "client/shell/timed_requests_state.h"
#include "client/windows/text_boxes.h"
#include "client/windows/window_kit.h"

namespace tavrin::core {
namespace {

// Draws tab 0 of the side panel, the user look, and handles its clicks; its art is loaded on the
// first draw. renderUserLook picks one page each frame from lookingAtOtherUser, the own page
// number (userLookPage) or the other player's page number (otherLookPage), and which art loaded.
// It then stores the rectangles of what it drew in UserLookState. handleUserLookMouse hit-tests
// those rectangles, so a control not drawn in the last frame has a zeroed rectangle and cannot be
// clicked. Clicks send requests to the session and move between pages 0 to 2, and takeOtherProfile
// switches the panel to another player's look when the session's profile counter changes.
constexpr Color kHelmetEdge = rgba(74, 38, 10);
constexpr Color kHelmetOn = rgba(248, 194, 102);
constexpr Color kHelmetOff = rgba(188, 150, 104);
constexpr Color kHelmetDot = rgba(62, 32, 10);
constexpr Color kStatOutline = rgba(58, 38, 20);
// Bits of session->playerFlags: the first fills the helmet toggle, the second picks the lit art of
// the second option button.
constexpr std::uint32_t kHelmetShownFlag = 0x2000;
constexpr std::uint32_t kSecondOptionFlag = 0x2;

// Hover tests use the last logical pointer position.
bool pointerIn(const Application& app, const SDL_Rect& r) {
  // Zero-sized rectangles never count as hovered.
  return r.w > 0 && r.h > 0 && pointInRect(r, app.mouseX, app.mouseY);
}

void drawStretched(Application& app, Texture* texture, const SDL_Rect& rect) {
  if (texture && rect.w > 0 && rect.h > 0) app.renderer->drawScaled(*texture, rect.x, rect.y, rect.w, rect.h);
}

// The hover art when the pointer is inside and it exists, else the plain art.
void drawArrow(Application& app, const SDL_Rect& rect, Texture* plain, Texture* hover) {
  if (rect.w <= 0 || rect.h <= 0) return;
  drawStretched(app, pointerIn(app, rect) && hover ? hover : plain, rect);
}

void clearLegendRects(UserLookState& look) {
  look.legendTrackRect = look.legendThumbRect = look.legendToggleRect = SDL_Rect{0, 0, 0, 0};
}

void loadUserLookArt(Application& app) {
  // The archive set is created once; a throw marks the art failed, and renderUserLook checks that
  // flag first, so loading is not retried every frame.
  if (!app.uiArchives) {
    try {
      app.uiArchives = std::make_unique<UiArchiveSet>("assets/data");
    } catch (const std::exception&) {
      app.sidePanel->userLookArtFailed = true;
      return;
    }
  }
  std::vector<RgbaFrame> frames;
  frames.reserve(kUserLookArtFrames);
  for (const UserLookArtFrame& f : kUserLookArtTable) {
    frames.push_back(app.uiArchives->decodeFrame(f.sprite, f.frame, f.palette));
  }
  // The first frame must decode, or nothing of the look is drawn.
  if (!frames[0].valid || frames[0].width < 1 || frames[0].height < 1) {
    app.sidePanel->userLookArtFailed = true;
    return;
  }
  for (int i = 0; i < kUserLookArtFrames; ++i) {
    const RgbaFrame& frame = frames[static_cast<std::size_t>(i)];
    // Any other frame that fails to decode, or whose texture creation throws, leaves its art
    // pointer unset, and the drawing code skips that piece.
    if (!frame.valid || frame.width < 1 || frame.height < 1) continue;
    try {
      // Each table row names a pointer-to-member of art, so the created texture goes into the
      // field that row assigns.
      app.userLook->art.*kUserLookArtTable[i].field =
          &app.textures->create(kUserLookArtTable[i].key, frame.width, frame.height, frame.pixels);
    } catch (const std::exception&) {
      // That page or button is not drawn.
    }
  }
}

}  // namespace

const StatLabel* statLabel(Application& app, int fieldId, const std::string& text, Color colour, int textScale) {
  // Slots exist for field ids 0 to 13; any other id gets no label.
  if (fieldId < 0 || fieldId >= 14) return nullptr;
  StatLabel& slot = app.userLook->statLabels[static_cast<std::size_t>(fieldId)];
  // Empty text frees the slot's textures and reports no label.
  if (text.empty()) {
    slot.text.clear();
    slot.main.reset();
    slot.outline.reset();
    return nullptr;
  }
  // While text and colour match, the textures are reused, so a label is rendered again only when
  // its stat changes.
  if (slot.text == text && slot.colour == colour && slot.main) return &slot;
  slot.text = text;
  slot.colour = colour;
  slot.main.reset();
  slot.outline.reset();
  // Font preference: textFont, then uiFontScaled, then uiFont.
  const resource::Font* font =
      app.textFont ? app.textFont.get() : (app.uiFontScaled ? app.uiFontScaled.get() : app.uiFont.get());
  if (!font || !font->get() || !app.renderer) return nullptr;
  try {
    slot.main.emplace(app.renderer->renderText(font->bold(), text, colour));
    // The same text is rendered again in the outline colour, to be drawn behind the main texture.
    slot.outline.emplace(app.renderer->renderText(font->bold(), text, kStatOutline));
    const int scale = std::max(1, textScale);
    // Sizes are divided by the text scale so labels are placed in logical units: at scale 2, a
    // 60x20 texture gives 30x10.
    slot.width = std::max(1, slot.main->width() / scale);
    slot.height = std::max(1, slot.main->height() / scale);
  } catch (const std::exception&) {
    slot.main.reset();
    slot.outline.reset();
  }
  // After a render throw both textures are empty and nullptr is returned; slot.text stays set, but
  // the next call rebuilds because main is empty.
  return slot.main ? &slot : nullptr;
}

void renderUserLookStats(Application& app, int x0, int y0, double sx, double sy) {
  UserLookState& look = *app.userLook;
  // The stats art is 192x287 art pixels, scaled by sx and sy.
  if (look.art.stats) {
    app.renderer->drawScaled(*look.art.stats, x0, y0, std::max(1, static_cast<int>(std::lround(192 * sx))),
                             std::max(1, static_cast<int>(std::lround(287 * sy))));
  }
  // Both arrows are stored before the session check, so they stay clickable without a session.
  look.prevRect = scaledArtRect(x0, y0, sx, sy, 149, 266, 18, 18);
  look.nextRect = scaledArtRect(x0, y0, sx, sy, 169, 266, 18, 18);
  if (!app.session) return;
  const int textScale = std::max(1, app.uiScale);
  const net::GameSession& s = *app.session;
  for (const StatField& field :
       buildStatFields(s.statusPage, s.statusPage.valid, s.statusValues, s.statusValid)) {
    const StatLabel* label = statLabel(app, field.fieldId, field.text, field.colour, textScale);
    if (!label || !label->outline) continue;
    // A field reaches this lookup only after statLabel accepted its id, which keeps the index
    // within 0 to 13.
    const StatFieldLayout& row = kStatFieldLayout[field.fieldId];
    const int left = x0 + static_cast<int>(std::lround(row.left * sx));
    // The row's box spans left to right and 17 art pixels down from top; each edge is rounded
    // after scaling so that neighbouring rows share edges.
    const int w = std::max(1, static_cast<int>(std::lround(row.right * sx) - std::lround(row.left * sx)));
    const int t = static_cast<int>(std::lround(row.top * sy));
    const int h = std::max(1, static_cast<int>(std::lround((row.top + 17) * sy)) - t);
    int k = label->width;
    int l = label->height;
    // A label wider than its box is shrunk to the box width, keeping its aspect: a 50x10 label in
    // a 40-wide box becomes 40x8.
    if (w < k) {
      l = std::max(1, w * l / std::max(1, k));
      k = w;
    }
    // align 0 is left, 1 is centred, any other value is right-aligned.
    const int x = row.align == 0 ? left : (row.align == 1 ? left + (w - k) / 2 : left + w - k);
    const int y = y0 + t + (h - l) / 2;
    // The outline copy is drawn one pixel left, right, up and down, then the main text on top.
    for (const auto& [dx, dy] : {std::pair{-1, 0}, std::pair{1, 0}, std::pair{0, -1}, std::pair{0, 1}}) {
      app.renderer->drawScaled(*label->outline, x + dx, y + dy, k, l);
    }
    app.renderer->drawScaled(*label->main, x, y, k, l);
  }
  drawArrow(app, look.prevRect, look.art.invenbut5, look.art.invenbut12);
  drawArrow(app, look.nextRect, look.art.invenbut6, look.art.invenbut13);
}

void Application::renderUserLook() {
  // Returns at once after a failed load; missing equipment art is what triggers loading.
  if (!renderer || !textures || sidePanel->userLookArtFailed) return;
  UserLookState& look = *userLook;
  if (!look.art.equip) {
    loadUserLookArt(*this);
    if (sidePanel->userLookArtFailed || !look.art.equip) return;
  }
  // Page choice: the other player's page 0 is the target view, their page 2 with legend art is the
  // legend, and their other pages show the target's equipment. Own pages 1 and 2 need their art,
  // and anything else, including a page whose art is missing, falls back to the equipment page.
  if (look.lookingAtOtherUser && look.otherLookPage == 0) {
    renderUserLookTarget(*this);
    return;
  }
  // The fixed look rectangle is the panel page; the legend renderer replaces it with its own
  // height.
  sidePanel->panelPageRect = SDL_Rect{kUserLookX, kUserLookY, kUserLookW, kUserLookH};
  if (look.lookingAtOtherUser) {
    // Own-view controls are zeroed so a click in the other player's view cannot hit them.
    look.equipSlotRects.fill(SDL_Rect{0, 0, 0, 0});
    look.tabRects.fill(SDL_Rect{0, 0, 0, 0});
    look.otherDescTrackRect = look.otherDescThumbRect = look.otherPageButtonRect = SDL_Rect{0, 0, 0, 0};
    look.otherProfileButtonRects.fill(SDL_Rect{0, 0, 0, 0});
    if (look.otherLookPage == 2 && look.art.legend) {
      renderUserLookLegend(*this, kUserLookX, kUserLookY, kUserLookSx, kUserLookSy);
    } else {
      clearLegendRects(look);
      renderUserLookTargetEquipment(*this, kUserLookX, kUserLookY, kUserLookSx, kUserLookSy);
    }
    return;
  }
  if (userLook->userLookPage == 1 && look.art.stats) {
    look.equipSlotRects.fill(SDL_Rect{0, 0, 0, 0});
    look.tabRects.fill(SDL_Rect{0, 0, 0, 0});
    clearLegendRects(look);
    renderUserLookStats(*this, kUserLookX, kUserLookY, kUserLookSx, kUserLookSy);
    return;
  }
  if (userLook->userLookPage == 2 && look.art.legend) {
    look.equipSlotRects.fill(SDL_Rect{0, 0, 0, 0});
    look.tabRects.fill(SDL_Rect{0, 0, 0, 0});
    renderUserLookLegend(*this, kUserLookX, kUserLookY, kUserLookSx, kUserLookSy);
    return;
  }

  // The equipment page.
  look.prevRect = SDL_Rect{0, 0, 0, 0};
  // Legend controls are zeroed because page 0 draws none.
  clearLegendRects(look);
  renderer->drawScaled(*look.art.equip, kUserLookX, kUserLookY, kUserLookW, kUserLookH);
  std::array<const net::EquipmentItem*, kEquipSlotCount> worn{};
  if (session) {
    // Each worn item is matched to the slot with the same code; if two items share a code, the
    // later one fills the slot.
    for (const net::EquipmentItem& item : session->equipment) {
      for (int i = 0; i < kEquipSlotCount; ++i) {
        if (kEquipSlots[i].code == item.code) worn[static_cast<std::size_t>(i)] = &item;
      }
    }
  }
  for (int i = 0; i < kEquipSlotCount; ++i) {
    const SDL_Rect art = equipSlotArtRect(i);
    const SDL_Rect rect = userLookArtRect(art.x, art.y, art.w, art.h);
    // Slot rectangles are stored even for empty slots, so a click on an empty slot still sends
    // takeOff for its code.
    look.equipSlotRects[static_cast<std::size_t>(i)] = rect;
    if (const net::EquipmentItem* item = worn[static_cast<std::size_t>(i)]) {
      drawItemIcon(rect, item->icon, item->colour, kUserLookSx, kUserLookSy);
    }
  }
  const SDL_Rect toggle = helmetToggleRect(look);
  if (toggle.w > 0) {
    const bool shown = session && (session->playerFlags & kHelmetShownFlag) != 0;
    // The toggle is a square of side toggle.w: a one-pixel edge, a fill by state, and when shown a
    // centred dot inset by max(2, e/4); with e 12 the inset is 3 and the dot 6x6.
    const int e = toggle.w;
    renderer->fillRect(toggle.x, toggle.y, e, e, kHelmetEdge);
    renderer->fillRect(toggle.x + 1, toggle.y + 1, e - 2, e - 2, shown ? kHelmetOn : kHelmetOff);
    if (shown) {
      const int m = std::max(2, e / 4);
      if (e - 2 * m > 0) renderer->fillRect(toggle.x + m, toggle.y + m, e - 2 * m, e - 2 * m, kHelmetDot);
    }
  }
  const auto optionButtonRect = [](int i) {
    const SDL_Rect& art = kUserLookOptionButtons[i];
    return userLookArtRect(art.x, art.y, art.w, art.h);
  };
  look.tabRects[0] = optionButtonRect(0);
  const bool firstOn = session && session->statusPage.flag2;
  // Each option button uses its lit art when its state is on and that art loaded, and the plain
  // art otherwise.
  drawStretched(*this, firstOn && look.art.statbuts7 ? look.art.statbuts7 : look.art.statbuts2, look.tabRects[0]);
  look.tabRects[1] = optionButtonRect(1);
  const bool secondOn = session && (session->playerFlags & kSecondOptionFlag) != 0;
  drawStretched(*this, secondOn && look.art.statbuts8 ? look.art.statbuts8 : look.art.statbuts3, look.tabRects[1]);
  // Page 0 has only the next arrow.
  look.nextRect = userLookArtRect(169, 266, 18, 18);
  drawArrow(*this, look.nextRect, look.art.invenbut6, look.art.invenbut13);
}

bool Application::handleUserLookMouse(const SDL_Event& event) {
  // Only left presses while tab 0 is open are handled.
  if (event.type != SDL_MOUSEBUTTONDOWN || event.button.button != SDL_BUTTON_LEFT || sidePanel->sidePanelTab != 0) {
    return false;
  }
  UserLookState& look = *userLook;
  const int x = event.button.x;
  const int y = event.button.y;
  // Hits use the rectangles from the last draw; zero-width ones never match.
  const auto hit = [x, y](const SDL_Rect& r) { return r.w > 0 && pointInRect(r, x, y); };
  // Helmet, slots and option buttons work only on the own equipment page.
  if (userLook->userLookPage == 0 && !look.lookingAtOtherUser) {
    if (hit(helmetToggleRect(look))) {
      if (session) session->toggleServerOption(14);
      playSound(408);
      return true;
    }
    for (int i = 0; i < kEquipSlotCount; ++i) {
      if (!hit(look.equipSlotRects[static_cast<std::size_t>(i)])) continue;
      // A slot hit sends takeOff with the slot's code and plays no sound.
      if (session) session->takeOff(static_cast<std::uint8_t>(kEquipSlots[i].code));
      return true;
    }
    for (int i = 0; i < 2; ++i) {
      if (!hit(look.tabRects[static_cast<std::size_t>(i)])) continue;
      // Without a session an option click is swallowed silently.
      if (!session) return true;
      session->toggleServerOption(i == 0 ? 8 : 2);
      if (i == 0) {
        session->requestStatusPage();
        // The first option also requests the status page at once and arms timedRequests with 8
        // pending status requests and a zeroed timer.
        timedRequests->statusRequestsPending = 8;
        timedRequests->statusRequestTimer = 0.0;
      }
      playSound(408);
      return true;
    }
  }
  if (hit(look.nextRect)) {
    if (look.lookingAtOtherUser) {
      // Pages stop at 2; entering page 2 sets legendScroll to kLegendScrollToEnd, which the legend
      // renderer clamps into range.
      look.otherLookPage = std::min(2, look.otherLookPage + 1);
      if (look.otherLookPage == 2) userLook->legendScroll = kLegendScrollToEnd;
    } else {
      userLook->userLookPage = std::min(2, userLook->userLookPage + 1);
      // Own pages 1 and 2 show status data, so moving onto either asks the session for a fresh
      // status page.
      if (userLook->userLookPage >= 1 && session) session->requestStatusPage();
      if (userLook->userLookPage == 2) userLook->legendScroll = kLegendScrollToEnd;
    }
    playSound(408);
    return true;
  }
  if (hit(look.prevRect)) {
    if (look.lookingAtOtherUser) {
      look.otherLookPage = std::max(0, look.otherLookPage - 1);
      // Going back in the other player's view resets the legend scroll on every step, unlike the
      // own view.
      userLook->legendScroll = kLegendScrollToEnd;
    } else {
      userLook->userLookPage = std::max(0, userLook->userLookPage - 1);
      if (userLook->userLookPage >= 1 && session) session->requestStatusPage();
    }
    playSound(408);
    return true;
  }
  if (hit(look.legendToggleRect)) {
    // legendExpanded sets how many bands the legend page draws, and so the panel's height.
    look.legendExpanded = !look.legendExpanded;
    playSound(408);
    return true;
  }
  return false;
}

// Zeroes every hit rectangle and ends both drags, so nothing of the look is clickable until it is
// drawn again.
void Application::clearUserLookRects() {
  UserLookState& look = *userLook;
  look.equipSlotRects.fill(SDL_Rect{0, 0, 0, 0});
  look.tabRects.fill(SDL_Rect{0, 0, 0, 0});
  look.nextRect = look.prevRect = SDL_Rect{0, 0, 0, 0};
  clearLegendRects(look);
  look.legendThumbDragging = false;
  look.otherDescTrackRect = look.otherDescThumbRect = look.otherPageButtonRect = SDL_Rect{0, 0, 0, 0};
  look.otherProfileButtonRects.fill(SDL_Rect{0, 0, 0, 0});
  look.otherDescDragging = false;
}

void Application::takeOtherProfile() {
  // Acts only when the session's profile counter differs from the one last taken, so each new
  // profile opens the view once.
  if (!session || session->otherProfileCounter == userLook->otherProfileSeen) return;
  UserLookState& look = *userLook;
  look.otherProfileSeen = session->otherProfileCounter;
  look.lookingAtOtherUser = true;
  look.otherDescScroll = 0;
  look.otherDescDragging = false;
  look.otherLookPage = 0;
  userLook->legendScroll = kLegendScrollToEnd;
  look.legendExpanded = false;
  // Opens the side panel on tab 0, showing the other player's first page.
  sidePanel->sidePanelTab = 0;
}

bool Application::userLookDragUnderWay() const {
  // A drag counts only in game with tab 0 open.
  return screenState == kScreenInGame && sidePanel->sidePanelTab == 0 && dragUnderWay(*userLook);
}

void Application::endUserLookDrags() { endDrags(*userLook); }

std::span<const CounterCopy> Application::userLookCounterCopies() {
  // One entry ties GameSession::otherProfileCounter to userLook->otherProfileSeen under
  // CopyAtReset::TakeOver; the array is static, so the returned span stays valid.
  static const CounterCopy kCopies[] = {
      {"otherProfileCounter", &net::GameSession::otherProfileCounter, "the other player's look",
       [](Application& a) -> int& { return a.userLook->otherProfileSeen; }, CopyAtReset::TakeOver},
  };
  return kCopies;
}

}  // namespace tavrin::core
