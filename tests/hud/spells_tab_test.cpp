// The spells page: the listed slots and their letters, the running effects'
// lines on an injected clock, and in a started client the rows drawn over
// the page art, a click that casts and flashes, a drag that only swaps over
// another row, the edge scroll of a drag, and the text page standing in
// when the art cannot be made.
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "client/hud/effects_list_state.h"
#include "client/hud/side_panel_state.h"
#include "client/hud/spell_list.h"
#include "client/hud/spells_tab_state.h"
#include "client/net/game_session.h"
#include "client/net/net_timing.h"
#include "client/render/renderer.h"
#include "client/render/texture_cache.h"
#include "tests/support/client/app_harness.h"
#include "tests/support/client/in_game_app.h"

namespace tavrin::core {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

net::SpellSlot spell(int slot, const std::string& name) {
  net::SpellSlot s;
  s.slot = slot;
  s.name = name;
  return s;
}

net::TimedEffect namedEffect(const std::string& name, std::uint32_t seconds, Clock::time_point at) {
  net::TimedEffect e;
  e.name = name;
  e.seconds = seconds;
  e.startedAt = at;
  return e;
}

net::TimedEffect spellEffect(int slot, std::uint32_t seconds, Clock::time_point at) {
  net::TimedEffect e;
  e.byId = true;
  e.id = slot;
  e.seconds = seconds;
  e.startedAt = at;
  return e;
}

TEST(SpellList, SlotsAndLetters) {
  const std::vector<net::SpellSlot> spells{spell(5, "Heal"), spell(2, "Bolt"), spell(52, "Gate")};
  EXPECT_EQ(listSpellSlots(52, false, spells), (std::vector<int>{2, 5, 52}));
  const std::vector<int> all = listSpellSlots(52, true, spells);
  ASSERT_EQ(all.size(), 52u);
  EXPECT_EQ(all.front(), 1);
  EXPECT_EQ(all.back(), 52);
  EXPECT_EQ(listSpellSlots(4, false, spells), (std::vector<int>{2}));

  const std::pair<int, const char*> letters[] = {{1, "a"}, {26, "z"}, {27, "A"}, {52, "Z"}, {0, ""}, {53, ""}, {-1, ""}};
  for (const auto& [slot, letter] : letters) EXPECT_EQ(panelSlotLetter(slot), letter) << slot;
}

TEST(SpellList, PageArtMapsOntoTheCanvasRoundingHalfAwayFromZero) {
  // 192 art pixels fill the 207-pixel page; 287 fill 269.
  const std::pair<int, int> xs[] = {{0, 1068}, {192, 1275}, {152, 1232}, {8, 1077}, {1, 1069}};
  for (const auto& [a, x] : xs) EXPECT_EQ(panelArtX(a), x) << a;
  const std::pair<int, int> ys[] = {{0, 75}, {287, 344}, {14, 88}, {34, 107}, {274, 332}};
  for (const auto& [b, y] : ys) EXPECT_EQ(panelArtY(b), y) << b;
}

TEST(SpellList, EffectLinesCountDownAndListSpellsLast) {
  const Clock::time_point now = Clock::time_point{} + 1000s;
  const std::vector<net::SpellSlot> spells{spell(3, "Haste")};
  struct Case {
    const char* what;
    std::vector<net::TimedEffect> effects;
    std::vector<std::string> texts;
  };
  const Case cases[] = {
      {"whole seconds left", {namedEffect("Poison", 20, now - 12900ms)}, {"Poison (8s)"}},
      {"just received", {namedEffect("Poison", 20, now)}, {"Poison (20s)"}},
      {"ran out", {namedEffect("Poison", 20, now - 20s), namedEffect("Gone", 5, now - 30s)}, {}},
      {"a clock behind the stamp counts nothing gone", {namedEffect("Ward", 9, now + 3s)}, {"Ward (9s)"}},
      {"a spell effect takes the spell's name", {spellEffect(3, 60, now - 1s)}, {"Haste (59s)"}},
      {"a spell effect of an empty slot is left out", {spellEffect(7, 60, now)}, {}},
      {"an effect without a name is left out", {namedEffect("", 60, now)}, {}},
      {"spell lines come after the others, each in order",
       {spellEffect(3, 30, now), namedEffect("Poison", 10, now), namedEffect("Curse", 40, now - 5s)},
       {"Poison (10s)", "Curse (35s)", "Haste (30s)"}},
  };
  for (const Case& c : cases) {
    const std::vector<EffectLine> lines = activeEffectLines(c.effects, spells, now);
    std::vector<std::string> texts;
    for (const EffectLine& line : lines) {
      texts.push_back(line.text);
      EXPECT_EQ(line.fromSpell, line.text.rfind("Haste", 0) == 0) << c.what;
    }
    EXPECT_EQ(texts, c.texts) << c.what;
  }
}

// A started client in the game on tab 2 with synthetic page art and the
// spells each test gives.
class SpellsTabApp : public test::InGameApp {
 protected:
  void SetUp() override {
    InGameApp::SetUp();
    app().sidePanel->sidePanelTab = 2;
  }

  // Plain page art of the right size: the page draws without archives.
  void giveArt() {
    ASSERT_TRUE(app().textures);
    std::vector<std::uint8_t> pixels(192 * 287 * 4, 0);
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
      pixels[i] = 200;
      pixels[i + 1] = 180;
      pixels[i + 2] = 140;
      pixels[i + 3] = 255;
    }
    app().spellsTab->spellsArt = &app().textures->create("spellinv", 192, 287, pixels);
    app().sidePanel->spellsArtFailed = false;
  }

  void draw() {
    app().renderer->clear();
    app().renderSidePanel();
  }

  // Centre of the drawn row of `slot`.
  std::pair<int, int> rowCentre(int slot) {
    for (const auto& hit : app().spellsTab->spellSlotRects) {
      if (hit.slot == slot) return {hit.x + hit.w / 2, hit.y + hit.h / 2};
    }
    ADD_FAILURE() << "slot " << slot << " is not drawn";
    return {0, 0};
  }

  std::vector<int> drawnSlots() {
    std::vector<int> slots;
    for (const auto& hit : app().spellsTab->spellSlotRects) slots.push_back(hit.slot);
    return slots;
  }

  Uint32 pixelAt(int x, int y) {
    Uint32 p = 0;
    const SDL_Rect r{x, y, 1, 1};
    SDL_RenderReadPixels(app().renderer->get(), &r, SDL_PIXELFORMAT_ARGB8888, &p, 4);
    return p;
  }

  bool press(int x, int y) { return app().handleSpellsTabMouse(test::mouseDownEvent(x, y)); }
  bool move(int x, int y) {
    app().mouseX = x;
    app().mouseY = y;
    return app().handleSpellsTabMouse(test::mouseMotionEvent(x, y));
  }
  bool release(int x, int y) { return app().handleSpellsTabMouse(test::mouseUpEvent(x, y)); }

};

TEST_F(SpellsTabApp, CompactPageListsKnownSpellsAndTheExpandedOneEverySlot) {
  giveArt();
  app().session->spells = {spell(3, "Heal"), spell(30, "Bolt")};
  draw();
  EXPECT_EQ(drawnSlots(), (std::vector<int>{3, 30}));
  EXPECT_EQ(app().spellsTab->spellsVisibleRows, 13);
  EXPECT_EQ(app().spellsTab->spellSlotRects[0].y, 88);
  EXPECT_EQ(app().sidePanel->panelPageRect.h, 269);

  // The expand button: 26 rows of the 52 slots, empty ones included.
  const SDL_Rect toggle = app().spellsTab->spellsToggleRect;
  ASSERT_GT(toggle.w, 0);
  EXPECT_TRUE(press(toggle.x + 2, toggle.y + 2));
  EXPECT_TRUE(app().sidePanel->spellsExpanded);
  draw();
  EXPECT_EQ(app().spellsTab->spellsVisibleRows, 26);
  EXPECT_EQ(app().spellsTab->spellListCount, 52);
  ASSERT_EQ(app().spellsTab->spellSlotRects.size(), 26u);
  EXPECT_EQ(app().spellsTab->spellSlotRects.front().slot, 1);
  EXPECT_LE(app().sidePanel->panelPageRect.y + app().sidePanel->panelPageRect.h, 604);

  // A click on an empty row is taken but does nothing.
  const auto [ex, ey] = rowCentre(1);
  EXPECT_TRUE(press(ex, ey));
  EXPECT_EQ(app().spellsTab->pressedSpellSlot, 0);
  EXPECT_FALSE(release(ex, ey));
  EXPECT_EQ(app().spellsTab->castFlashSlot, 0);

  // The wheel over the page scrolls, within the list.
  app().mouseX = 1150;
  app().mouseY = 200;
  EXPECT_TRUE(app().handleSpellsTabMouse(test::mouseWheelEvent(-3)));
  EXPECT_EQ(app().sidePanel->spellsScroll, 3);
  EXPECT_TRUE(app().handleSpellsTabMouse(test::mouseWheelEvent(-100)));
  EXPECT_EQ(app().sidePanel->spellsScroll, 26);
  draw();
  EXPECT_EQ(app().spellsTab->spellSlotRects.front().slot, 27);
  EXPECT_EQ(app().spellsTab->spellSlotRects.back().slot, 52);
}

TEST_F(SpellsTabApp, ClickCastsAndFlashesTheNameWhite) {
  giveArt();
  app().session->spells = {spell(1, "Heal"), spell(2, "Bolt")};
  draw();
  const auto [x, y] = rowCentre(2);
  EXPECT_TRUE(press(x, y));
  EXPECT_EQ(app().spellsTab->pressedSpellSlot, 2);
  EXPECT_TRUE(release(x, y));
  EXPECT_EQ(app().spellsTab->pressedSpellSlot, 0);
  EXPECT_EQ(app().spellsTab->castFlashSlot, 2);

  // The flashed name is drawn in white: the row holds white pixels, the
  // other row none.
  const auto whiteIn = [this](int slot) {
    for (const auto& hit : app().spellsTab->spellSlotRects) {
      if (hit.slot != slot) continue;
      SDL_Rect r{1105, hit.y, 160, hit.h};
      std::vector<Uint32> px(static_cast<std::size_t>(r.w * r.h));
      SDL_RenderReadPixels(app().renderer->get(), &r, SDL_PIXELFORMAT_ARGB8888, px.data(), r.w * 4);
      for (Uint32 p : px) {
        if ((p & 0xffffffu) == 0xffffffu) return true;
      }
    }
    return false;
  };
  draw();
  EXPECT_TRUE(whiteIn(2));
  EXPECT_FALSE(whiteIn(1));

  // The flash ends at 0.22 s.
  app().updateSpellsTab(0.2);
  EXPECT_EQ(app().spellsTab->castFlashSlot, 2);
  app().updateSpellsTab(0.03);
  EXPECT_EQ(app().spellsTab->castFlashSlot, 0);
  draw();
  EXPECT_FALSE(whiteIn(2));
}

TEST_F(SpellsTabApp, DragDoesNotCastAndCarriesTheNameUntilReleased) {
  giveArt();
  app().session->spells = {spell(3, "Heal"), spell(5, "Bolt")};
  draw();
  const auto [fx, fy] = rowCentre(3);
  const auto [tx, ty] = rowCentre(5);

  // Released over another row or outside the rows: used, nothing cast.
  const std::pair<int, int> drops[] = {{tx, ty}, {600, 500}, {fx, fy}};
  for (const auto& [dx, dy] : drops) {
    ASSERT_TRUE(press(fx, fy));
    EXPECT_FALSE(move(dx, dy));
    EXPECT_TRUE(app().spellsTab->spellDragMoved);
    // The dragged name's box is drawn right of the pointer.
    app().renderer->clear();
    app().renderSpellTooltip();
    EXPECT_NE(pixelAt(dx + 10, dy) & 0xffffffu, 0u) << dx << "," << dy;
    EXPECT_TRUE(release(dx, dy));
    EXPECT_EQ(app().spellsTab->pressedSpellSlot, 0);
    EXPECT_FALSE(app().spellsTab->spellDragMoved);
    EXPECT_EQ(app().spellsTab->castFlashSlot, 0) << dx << "," << dy;
    app().renderer->clear();
    app().renderSpellTooltip();
    EXPECT_EQ(pixelAt(dx + 10, dy) & 0xffffffu, 0u);
  }
}

TEST_F(SpellsTabApp, DraggingAtTheRowsEdgeScrollsOneRowEachStep) {
  giveArt();
  app().sidePanel->spellsExpanded = true;
  for (int slot = 1; slot <= 52; ++slot) app().session->spells.push_back(spell(slot, "S" + std::to_string(slot)));
  draw();
  const auto [x, y] = rowCentre(2);
  ASSERT_TRUE(press(x, y));
  const SDL_Rect area = app().spellsTab->spellSlotArea;
  ASSERT_GT(area.h, 0);
  move(x, area.y + area.h - 1);
  app().updateSpellsTab(0.01);  // the first step at once
  EXPECT_EQ(app().sidePanel->spellsScroll, 1);
  app().updateSpellsTab(0.05);
  EXPECT_EQ(app().sidePanel->spellsScroll, 1);
  app().updateSpellsTab(0.03);
  EXPECT_EQ(app().sidePanel->spellsScroll, 2);
  // Back in the middle: no more scrolling; at the top it goes back, never below 0.
  move(x, area.y + area.h / 2);
  app().updateSpellsTab(0.5);
  EXPECT_EQ(app().sidePanel->spellsScroll, 2);
  move(x, area.y);
  for (int i = 0; i < 5; ++i) app().updateSpellsTab(0.07);
  EXPECT_EQ(app().sidePanel->spellsScroll, 0);
  release(x, area.y);
}

TEST_F(SpellsTabApp, OtherTabClearsTheRowsAndThePress) {
  giveArt();
  app().session->spells = {spell(1, "Heal")};
  draw();
  const auto [x, y] = rowCentre(1);
  ASSERT_TRUE(press(x, y));
  InGameApp::press(SDL_SCANCODE_F);  // the group page, with the button still held
  ASSERT_EQ(app().sidePanel->sidePanelTab, 3);
  app().renderSidePanel();
  EXPECT_TRUE(app().spellsTab->spellSlotRects.empty());
  EXPECT_EQ(app().spellsTab->pressedSpellSlot, 0);
  EXPECT_FALSE(app().handleSpellsTabMouse(test::mouseUpEvent(x, y)));
  EXPECT_EQ(app().spellsTab->castFlashSlot, 0);
}

TEST_F(SpellsTabApp, MissingArtShowsTheTextPage) {
  // The installation has no interface archives: the art fails once and the
  // spells text page is drawn in its place.
  app().session->spells = {spell(1, "Heal")};
  draw();
  EXPECT_TRUE(app().sidePanel->spellsArtFailed);
  EXPECT_EQ(app().spellsTab->spellsArt, nullptr);
  EXPECT_TRUE(app().spellsTab->spellSlotRects.empty());
  EXPECT_FALSE(app().sidePanel->panelTextTextures.empty());
}

}  // namespace
}  // namespace tavrin::core

namespace tavrin::core {
namespace {

class EffectsListApp : public test::InGameApp {
 protected:
  void SetUp() override {
    InGameApp::SetUp();
    // The session's clock stands still, so that no second passes between
    // the renders a case compares.
    net::NetTiming timing;
    const Clock::time_point frozen = Clock::now();
    timing.clock = [frozen] { return frozen; };
    app().session->setTiming(std::move(timing));
    app().session->spells = {spell(3, "Haste")};
    const Clock::time_point now = app().session->now();
    app().session->timedEffects = {spellEffect(3, 30, now), namedEffect("Poison", 10, now),
                                   namedEffect("Curse", 40, now)};
  }

  Uint32 pixelAt(int x, int y) {
    Uint32 p = 0;
    const SDL_Rect r{x, y, 1, 1};
    SDL_RenderReadPixels(app().renderer->get(), &r, SDL_PIXELFORMAT_ARGB8888, &p, 4);
    return p;
  }
  bool marked(std::size_t i) {
    if (i >= app().effectsList->effectLineTextures.size() || !app().effectsList->effectLineTextures[i]) return false;
    Uint8 r = 0, g = 0, b = 0;
    SDL_GetTextureColorMod(app().effectsList->effectLineTextures[i]->get(), &r, &g, &b);
    return r == 1 && g == 2 && b == 3;
  }

};

TEST_F(EffectsListApp, OneColumnHasASeparatorRowAndAWidePaneTwoColumns) {
  app().renderer->clear();
  // The message pane: one column, the separator row between the groups.
  const SDL_Rect pane{1078, 371, 170, 150};
  app().renderEffectsList(pane, true, false, SDL_Rect{1261, 371, 6, 150});
  ASSERT_EQ(app().effectsList->effectLines.size(), 3u);
  EXPECT_EQ(app().effectsList->effectLines[2].text, "Haste (30s)");
  EXPECT_EQ(app().effectsList->effectsTotalRows, 4);
  EXPECT_EQ(app().effectsList->effectsTrackRect.w, 0);  // everything fits: no knob
  const int rowHeight = std::max(10, TTF_FontLineSkip((app().uiFontScaled ? app().uiFontScaled : app().uiFont)->get()) /
                                         std::max(1, app().uiScale));
  EXPECT_NE(pixelAt(pane.x + 20, pane.y + 2 * rowHeight + rowHeight / 2) & 0xffffffu, 0u);
  EXPECT_EQ(pixelAt(pane.x + 20, pane.y + 2 * rowHeight + rowHeight / 2 + 1) & 0xffffffu, 0u);

  // A chat log part 200 or more wide: two columns, as many rows as the
  // longer group.
  app().renderEffectsList(SDL_Rect{600, 500, 400, 150}, false, true, SDL_Rect{0, 0, 0, 0});
  EXPECT_EQ(app().effectsList->effectsTotalRows, 2);
  // Narrower: one column again.
  app().renderEffectsList(SDL_Rect{600, 500, 150, 150}, false, true, SDL_Rect{0, 0, 0, 0});
  EXPECT_EQ(app().effectsList->effectsTotalRows, 4);
}

TEST_F(EffectsListApp, InTwoColumnsALongLineEndsAtItsColumn) {
  app().session->timedEffects[1] =
      namedEffect("Blessing of the Lake and of every stream that runs into it", 900, app().session->now());
  app().renderer->clear();
  // 210 wide: 201 usable, two columns of (210 - 8) / 2 = 101; the right one
  // starts at x + 109.
  const SDL_Rect pane{600, 500, 210, 150};
  app().renderEffectsList(pane, false, true, SDL_Rect{0, 0, 0, 0});
  ASSERT_EQ(app().effectsList->effectsTotalRows, 2);
  const int rowHeight = std::max(10, TTF_FontLineSkip((app().uiFontScaled ? app().uiFontScaled : app().uiFont)->get()) /
                                         std::max(1, app().uiScale));
  int litInColumn = 0;
  for (int y = pane.y; y < pane.y + rowHeight; ++y) {
    for (int x = pane.x; x < pane.x + 101; ++x) litInColumn += (pixelAt(x, y) & 0xffffffu) != 0;
    for (int x = pane.x + 101; x < pane.x + 109; ++x) {
      EXPECT_EQ(pixelAt(x, y) & 0xffffffu, 0u) << "the gap at " << x << "," << y;
    }
  }
  EXPECT_GT(litInColumn, 0);
}

TEST_F(EffectsListApp, LinesAreRenderedAgainOnlyWhenTheyOrTheSchemeChange) {
  const SDL_Rect pane{1078, 371, 170, 150};
  const SDL_Rect knob{1261, 371, 6, 150};
  const auto markAll = [this] {
    for (auto& t : app().effectsList->effectLineTextures) {
      if (t) SDL_SetTextureColorMod(t->get(), 1, 2, 3);
    }
  };
  app().renderEffectsList(pane, true, false, knob);
  markAll();
  app().renderEffectsList(pane, true, false, knob);
  EXPECT_TRUE(marked(0) && marked(1) && marked(2));
  // Another scheme: made again.
  app().renderEffectsList(pane, false, false, knob);
  EXPECT_FALSE(marked(0));
  markAll();
  // A remaining time changes: made again.
  app().session->timedEffects[1].startedAt -= std::chrono::seconds(2);
  app().renderEffectsList(pane, false, false, knob);
  EXPECT_EQ(app().effectsList->effectLines[0].text, "Poison (8s)");
  EXPECT_FALSE(marked(0));
}

TEST_F(EffectsListApp, ManyLinesGiveTheKnobOrTheInnerScrollbar) {
  for (int i = 0; i < 30; ++i) {
    app().session->timedEffects.push_back(namedEffect("E" + std::to_string(i), 100, app().session->now()));
  }
  app().effectsList->effectsScroll = 1000;
  app().renderEffectsList(SDL_Rect{1078, 371, 170, 60}, true, false, SDL_Rect{1261, 371, 6, 60});
  // The scroll is kept to the last full page.
  EXPECT_EQ(app().effectsList->effectsScroll, app().effectsList->effectsTotalRows - app().effectsList->effectsVisibleRows);
  EXPECT_EQ(app().effectsList->effectsTotalRows, 33 + 1);
  EXPECT_EQ(app().effectsList->effectsTrackRect.x, 1261);
  EXPECT_GT(app().effectsList->effectsThumbRect.h, 0);
  // Without a knob track a wide pane keeps an inner scrollbar at its right.
  app().renderEffectsList(SDL_Rect{600, 500, 150, 60}, false, false, SDL_Rect{0, 0, 0, 0});
  EXPECT_EQ(app().effectsList->effectsTrackRect.x, 600 + 150 - 7);
  EXPECT_GT(app().effectsList->effectsThumbRect.h, 0);
  // A narrow one never does.
  app().renderEffectsList(SDL_Rect{600, 500, 30, 60}, false, false, SDL_Rect{0, 0, 0, 0});
  EXPECT_EQ(app().effectsList->effectsTrackRect.w, 0);
}

TEST_F(EffectsListApp, WheelTrackAndKnobDragScrollTheList) {
  for (int i = 0; i < 30; ++i) {
    app().session->timedEffects.push_back(namedEffect("E" + std::to_string(i), 100, app().session->now()));
  }
  const SDL_Rect pane{1078, 371, 170, 60};
  const SDL_Rect knob{1261, 371, 6, 60};
  app().renderEffectsList(pane, true, false, knob);
  const int maximum = app().effectsList->effectsTotalRows - app().effectsList->effectsVisibleRows;
  const int visible = app().effectsList->effectsVisibleRows;
  ASSERT_GT(maximum, visible);

  // The wheel scrolls only over the pane.
  app().handleEvent(test::mouseMotionEvent(pane.x + 5, pane.y + 5));
  EXPECT_TRUE(app().handleEffectsListMouse(test::mouseWheelEvent(-2)));
  EXPECT_EQ(app().effectsList->effectsScroll, 2);
  EXPECT_TRUE(app().handleEffectsListMouse(test::mouseWheelEvent(5)));
  EXPECT_EQ(app().effectsList->effectsScroll, 0);
  app().handleEvent(test::mouseMotionEvent(pane.x - 5, pane.y + 5));
  EXPECT_FALSE(app().handleEffectsListMouse(test::mouseWheelEvent(-1)));
  EXPECT_EQ(app().effectsList->effectsScroll, 0);

  // A press on the track below the knob moves a page forward, above it back.
  app().renderEffectsList(pane, true, false, knob);
  const SDL_Rect thumb = app().effectsList->effectsThumbRect;
  const SDL_Rect track = app().effectsList->effectsTrackRect;
  ASSERT_GT(thumb.h, 0);
  ASSERT_LT(thumb.y + thumb.h, track.y + track.h);
  EXPECT_TRUE(app().handleEffectsListMouse(test::mouseDownEvent(track.x + 1, track.y + track.h - 1)));
  EXPECT_EQ(app().effectsList->effectsScroll, visible);
  app().renderEffectsList(pane, true, false, knob);
  EXPECT_TRUE(app().handleEffectsListMouse(test::mouseDownEvent(track.x + 1, track.y)));
  EXPECT_EQ(app().effectsList->effectsScroll, 0);

  // The knob follows the pointer, keeping where it was grabbed; past the
  // track's end it stops at the last row.
  app().renderEffectsList(pane, true, false, knob);
  const SDL_Rect start = app().effectsList->effectsThumbRect;
  const int grab = start.y + 1;
  EXPECT_TRUE(app().handleEffectsListMouse(test::mouseDownEvent(start.x, grab)));
  const int travel = std::max(1, app().effectsList->effectsTrackRect.h - start.h);
  EXPECT_TRUE(app().handleEffectsListMouse(test::mouseMotionEvent(start.x, grab + travel / 2)));
  EXPECT_EQ(app().effectsList->effectsScroll, (travel / 2) * maximum / travel);
  EXPECT_TRUE(app().handleEffectsListMouse(test::mouseMotionEvent(start.x, grab + 500)));
  EXPECT_EQ(app().effectsList->effectsScroll, maximum);
  EXPECT_TRUE(app().handleEffectsListMouse(test::mouseUpEvent(start.x, grab + 500)));
  // Released: motion is no longer the list's.
  EXPECT_FALSE(app().handleEffectsListMouse(test::mouseMotionEvent(start.x, grab)));
  EXPECT_EQ(app().effectsList->effectsScroll, maximum);

  // Nothing to scroll: the list takes nothing and a drag ends.
  EXPECT_TRUE(app().handleEffectsListMouse(test::mouseDownEvent(start.x, app().effectsList->effectsThumbRect.y)));
  app().session->timedEffects.resize(1);
  app().renderEffectsList(pane, true, false, knob);
  EXPECT_FALSE(app().handleEffectsListMouse(test::mouseMotionEvent(start.x, grab)));
  EXPECT_FALSE(app().effectsList->effectsListDrag.dragging);
  EXPECT_FALSE(app().handleEffectsListMouse(test::mouseWheelEvent(-1)));
}

}  // namespace
}  // namespace tavrin::core
