// The ranking window: up to nine ranking events on the left, the chosen
// event's period, total and one page of scores on the right, paged by the
// previous and next buttons. Everything shown comes from the session's last
// ranking answer.
#include <SDL_ttf.h>

#include <algorithm>

#include "client/net/game_session.h"
#include "client/render/renderer.h"
#include "client/shell/application.h"
#include "client/shell/session_counter_copies.h"
#include "client/windows/status_windows.h"
#include "client/windows/window_kit.h"

namespace tavrin::core {
namespace {

constexpr Color kRankFill = 0xf53a6484u;
constexpr Color kRankBorder = 0xff10283eu;
constexpr Color kListFill = 0xd7305674u;
constexpr Color kEventSelected = 0xf86ea4c4u;
constexpr Color kEventOther = 0xf02e4e68u;
constexpr Color kEventBorder = 0xff0c1c2cu;
constexpr Color kEventTextSelected = 0xff0a1a28u;
constexpr Color kEventTextOther = 0xffdaf2fcu;
constexpr Color kRankText = 0xffdaf2fcu;
constexpr Color kRankDim = 0xffa2c4d6u;
constexpr Color kSeparator = 0xffecf4f8u;
constexpr Color kCaptionFill = 0xf01e364au;
constexpr Color kCaptionText = 0xff7894a8u;
// Art name suffixes and first frame numbers for the previous, next and close buttons, in the order
// of button indices 0 to 2.
constexpr const char* kButtonNames[3] = {"rkprev", "rknext", "rkclose"};
constexpr int kButtonFirstFrames[3] = {176, 180, 120};

// Draws text so that it ends at `right`, which right-aligns the rank and score columns.
void drawRight(Application& app, const std::string& text, int right, int y, Color colour) {
  app.drawText(text, right - app.measureUiText(text), y, colour);
}

// A linear search that returns null when no category has the id; the caller then draws an empty
// category.
const net::RankingCategory* eventById(const net::RankingList& list, int id) {
  for (const net::RankingCategory& e : list.categories) {
    if (e.id == id) return &e;
  }
  return nullptr;
}

void closeRanking(Application& app) {
  app.rankingWindow->open = false;
  endDrags(*app.rankingWindow);
}

}  // namespace

// The game session that filled the window ended: it closes, and a page it
// was still waiting for is no longer awaited. The rows are the session's
// record, which the next entry empties.
void Application::resetRankingWindow() {
  RankingWindowState& w = *rankingWindow;
  w.open = false;
  endDrags(w);
  w.loading = false;
}

// Opens only on a connected session. It resets position, focus, drags and selection, then asks for
// page 0 of category 0. The seen counter is taken now, so only a later answer clears loading.
void Application::openRanking() {
  if (!session || !session->connected) return;
  RankingWindowState& w = *rankingWindow;
  w.open = true;
  w.focus.currentId = kNoFocusId;
  w.placement.positioned = false;
  endDrags(w);
  w.category = 0;
  w.page = 0;
  w.loading = true;
  w.seenCounter = session->rankingCounter;
  session->requestRanking(0, 0);
}

// Records the page asked for and marks it loading. Rows already shown stay until the answer
// arrives, since each frame reads them from the session.
void requestRankingPage(Application& app, int category, int page) {
  if (!app.session) return;
  RankingWindowState& w = *app.rankingWindow;
  w.category = category;
  w.page = page;
  w.loading = true;
  w.seenCounter = app.session->rankingCounter;
  app.session->requestRanking(static_cast<std::uint32_t>(category), page);
}

// Buttons by index: 0 previous, 1 next, 2 close. Any other index does nothing, including 3 and 4,
// the reward captions passed by the mouse handler.
void pressRankingButton(Application& app, int button) {
  RankingWindowState& w = *app.rankingWindow;
  switch (button) {
    case 0:
      // Previous stops at page 0.
      if (w.page <= 0) return;
      if (app.session) requestRankingPage(app, w.category, w.page - 1);
      app.playSound(408);
      return;
    case 1:
      // Next is pressed only when the current page holds at least kRankingPageRows rows; a shorter
      // page counts as the last one.
      if (!app.session || static_cast<int>(app.session->ranking.rows.size()) < kRankingPageRows) return;
      requestRankingPage(app, w.category, w.page + 1);
      app.playSound(408);
      return;
    case 2:
      closeRanking(app);
      app.playSound(408);
      return;
    default: return;
  }
}

void Application::renderRanking() {
  RankingWindowState& w = *rankingWindow;
  // Hit rectangles are cleared before the open check, so a closed window leaves nothing clickable.
  w.eventRects.fill(SDL_Rect{0, 0, 0, 0});
  w.rewardInfoRect = w.getRewardRect = SDL_Rect{0, 0, 0, 0};
  if (!w.open || !renderer) return;
  // Button art is tried only once. Missing archives, or a first state that did not load, set
  // artFailed.
  if (!w.buttonArt[0].states[0] && !w.artFailed) {
    if (!ensureUiArchives(*this)) {
      w.artFailed = true;
    } else {
      for (int k = 0; k < 3; ++k) {
        loadButtonArt(*this, w.buttonArt[static_cast<std::size_t>(k)], std::string("mailbtn_") + kButtonNames[k],
                      kButtonFirstFrames[k]);
      }
      // Not tried again every frame: the buttons are drawn plain instead.
      if (!w.buttonArt[0].states[0]) w.artFailed = true;
    }
  }
  // A changed counter means an answer arrived. Loading ends, and the selected category follows the
  // answer's trailerA, so the highlight matches the rows shown.
  if (session && session->rankingCounter != w.seenCounter) {
    w.seenCounter = session->rankingCounter;
    w.loading = false;
    w.category = session->ranking.trailerA;
  }
  placeWindow(w.placement, kRankingW, kRankingH, 229, 82);
  const int x = w.placement.x;
  const int y = w.placement.y;
  // The previous blend mode is saved here and restored at the end, so blending is switched on only
  // for this window's translucent fills.
  SDL_BlendMode previous = SDL_BLENDMODE_NONE;
  SDL_GetRenderDrawBlendMode(renderer->get(), &previous);
  SDL_SetRenderDrawBlendMode(renderer->get(), SDL_BLENDMODE_BLEND);
  drawRoundedBox(w.placement.rect, 6, kRankFill, kRankBorder);
  renderer->fillRect(x + 284, y + 28, 524, 434, kListFill);
  renderer->fillRect(x + 278, y + 20, 1, 516, kRankBorder);

  static const net::RankingList kEmpty;
  // Without a session the static empty list is drawn from, so the window still draws.
  const net::RankingList& list = session ? session->ranking : kEmpty;
  // At most kRankingMaxEvents categories get a button, stacked 47 pixels apart; e.g. the third
  // starts at y + 138.
  const int events = std::min(static_cast<int>(list.categories.size()), kRankingMaxEvents);
  for (int i = 0; i < events; ++i) {
    const net::RankingCategory& e = list.categories[static_cast<std::size_t>(i)];
    const SDL_Rect r{x + 22, y + 44 + 47 * i, 221, 42};
    w.eventRects[static_cast<std::size_t>(i)] = r;
    const bool selected = e.id == w.category;
    drawRoundedBox(r, 3, selected ? kEventSelected : kEventOther, kEventBorder);
    if (selected) renderer->drawRect(r.x - 1, r.y - 1, r.w + 2, r.h + 2, kEventBorder);
    drawTextInRect(e.name, r, selected ? kEventTextSelected : kEventTextOther, 1, false, false);
  }

  // An unknown category id shows an empty name and the dates of a default-constructed category.
  const net::RankingCategory* shown = eventById(list, w.category);
  const net::RankingCategory none;
  const net::RankingCategory& ev = shown ? *shown : none;
  drawText(ev.name, x + 292, y + 44, kRankText);
  drawRight(*this, "Total : " + std::to_string(list.total), x + 792, y + 44, kRankText);
  drawText("From : " + formatRankingDate(static_cast<int>(ev.fromDate), static_cast<int>(ev.fromTime)), x + 292,
           y + 72, kRankDim);
  drawText("To : " + formatRankingDate(static_cast<int>(ev.toDate), static_cast<int>(ev.toTime)), x + 522, y + 72,
           kRankDim);
  drawRight(*this, "Rank", x + 360, y + 108, kRankDim);
  drawText("Name", x + 384, y + 108, kRankDim);
  drawRight(*this, "Score", x + 792, y + 108, kRankDim);

  // Row height follows the UI line height. Only the rows that fit are drawn, even when the answer
  // holds more.
  w.rowHeight = rankingRowHeight(uiLineHeight());
  const int fit = rankingVisibleRows(w.rowHeight);
  const int rows = std::min(static_cast<int>(list.rows.size()), fit);
  for (int j = 0; j < rows; ++j) {
    const net::RankingRow& row = list.rows[static_cast<std::size_t>(j)];
    const int ry = y + 130 + j * w.rowHeight;
    drawRight(*this, std::to_string(row.rank), x + 360, ry, kRankText);
    drawText(row.name, x + 384, ry, kRankText);
    drawRight(*this, std::to_string(row.score), x + 792, ry, kRankText);
  }
  // With no rows, the loading flag chooses between a waiting message and an empty one.
  if (list.rows.empty()) drawText(w.loading ? "Loading..." : "(no scores)", x + 384, y + 130, kRankDim);
  renderer->fillRect(x + 292, y + 428, 500, 2, kSeparator);

  // Previous is enabled from page 1 on.
  const bool prevEnabled = w.page > 0;
  const bool nextEnabled = list.rows.size() > 9;
  drawPagingButtons(*this, w.focus, w.buttonArt, w.buttonRects,
                    {SDL_Rect{x + 430, y + 470, 63, 24}, SDL_Rect{x + 520, y + 470, 63, 24},
                     SDL_Rect{x + 379, y + 512, 63, 24}},
                    prevEnabled, nextEnabled, {"Prev", "Next", "Close"});
  // The reward captions are drawn as dim boxes with hit rectangles, but pressing them has no
  // effect.
  w.rewardInfoRect = SDL_Rect{x + 300, y + 470, 96, 24};
  w.getRewardRect = SDL_Rect{x + 620, y + 470, 96, 24};
  drawRoundedBox(w.rewardInfoRect, 3, kCaptionFill, kEventBorder);
  drawTextInRect("RewardInfo", w.rewardInfoRect, kCaptionText, 1, false, false);
  drawRoundedBox(w.getRewardRect, 3, kCaptionFill, kEventBorder);
  drawTextInRect("GetReward", w.getRewardRect, kCaptionText, 1, false, false);
  SDL_SetRenderDrawBlendMode(renderer->get(), previous);
}

bool Application::handleRankingMouse(const SDL_Event& event) {
  RankingWindowState& w = *rankingWindow;
  if (!w.open) return false;
  const SDL_Rect& rect = w.placement.rect;
  // Events other than presses go to the shared movable-window handling.
  if (event.type != SDL_MOUSEBUTTONDOWN) return movableWindowPointer(w.placement, event, mouseX, mouseY);
  const int px = event.button.x;
  const int py = event.button.y;
  // Only left presses inside the window are handled here; all others pass on.
  if (event.button.button != SDL_BUTTON_LEFT || !pointInRect(rect, px, py)) return false;
  for (int i = 0; i < kRankingMaxEvents; ++i) {
    if (!pointInRect(w.eventRects[static_cast<std::size_t>(i)], px, py)) continue;
    // The hit test uses the last frame's rectangles, and the size check guards against a category
    // list that shrank since then. A click on an event asks for its page 0.
    if (session && i < static_cast<int>(session->ranking.categories.size())) {
      requestRankingPage(*this, session->ranking.categories[static_cast<std::size_t>(i)].id, 0);
      playSound(408);
    }
    return true;
  }
  const SDL_Rect buttons[5] = {w.buttonRects[0], w.buttonRects[1], w.buttonRects[2], w.rewardInfoRect,
                               w.getRewardRect};
  for (int b = 0; b < 5; ++b) {
    if (!pointInRect(buttons[b], px, py)) continue;
    pressRankingButton(*this, b);
    return true;
  }
  // Only the top 26 pixels start a move. Other clicks in the window are swallowed.
  if (py - rect.y < 26) beginWindowDrag(w.placement, px, py);
  return true;
}

bool Application::handleRankingKey(const SDL_Event& event) {
  RankingWindowState& w = *rankingWindow;
  if (!w.open || event.type != SDL_KEYDOWN) return false;
  // Close closes, Press presses the focused button by its index, Used is swallowed, and None lets
  // the key pass on.
  switch (focusRingKey(w.focus, event.key)) {
    case FocusKey::Close:
      closeRanking(*this);
      playSound(408);
      return true;
    case FocusKey::Press: pressRankingButton(*this, w.focus.currentId); return true;
    case FocusKey::Used: return true;
    case FocusKey::None: return false;
  }
  return false;
}

bool Application::rankingDragUnderWay() const { return dragUnderWay(*rankingWindow); }

void Application::endRankingDrags() { endDrags(*rankingWindow); }

bool Application::rankingDrawnAt(int x, int y) const {
  return rankingWindow->open && pointInRect(rankingWindow->placement.rect, x, y);
}

// Lists the ranking's one mirrored session counter and the accessor for the copy that
// renderRanking compares against.
std::span<const CounterCopy> Application::rankingCounterCopies() {
  static const CounterCopy kCopies[] = {
      {"rankingCounter", &net::GameSession::rankingCounter, "the ranking",
       [](Application& a) -> int& { return a.rankingWindow->seenCounter; }, CopyAtReset::TakeOver},
  };
  return kCopies;
}

}  // namespace tavrin::core
