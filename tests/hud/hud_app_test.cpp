// The HUD in a started client without HUD art: the plain frame and gauges
// at their places, the number and info labels, the strip toggles, the menu
// with its Quit entry, and the timer taken over from the session.
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "client/hud/chat_state.h"
#include "client/hud/hud_layout.h"
#include "client/hud/hud_state.h"
#include "client/net/game_session.h"
#include "client/render/renderer.h"
#include "client/windows/board_windows.h"
#include "client/windows/confirmations_state.h"
#include "client/windows/status_windows.h"
#include "client/world/movement_state.h"
#include "tests/support/client/app_harness.h"
#include "tests/support/client/in_game_app.h"
#include "tests/support/legacy/dat_writer.h"

namespace tavrin::core {
namespace {

using test::keyDownEvent;
using test::mouseDownEvent;

constexpr std::uint32_t rgb(int r, int g, int b) {
  return static_cast<std::uint32_t>(r) | (static_cast<std::uint32_t>(g) << 8) | (static_cast<std::uint32_t>(b) << 16);
}

class HudTest : public test::InGameApp {
 protected:
  // Draws the HUD alone over a black canvas.
  void drawHud() {
    SDL_SetRenderDrawColor(app().renderer->get(), 0, 0, 0, 255);
    SDL_RenderClear(app().renderer->get());
    app().renderHud();
  }
  std::uint32_t pixel(int x, int y) {
    SDL_Rect at{x, y, 1, 1};
    std::uint8_t px[4] = {};
    EXPECT_EQ(SDL_RenderReadPixels(app().renderer->get(), &at, SDL_PIXELFORMAT_RGBA32, px, 4), 0) << SDL_GetError();
    return rgb(px[0], px[1], px[2]);
  }
  // Whether any pixel of the rectangle differs from `colour`.
  bool anyPixelOtherThan(const SDL_Rect& r, std::uint32_t colour) {
    for (int y = r.y; y < r.y + r.h; ++y) {
      for (int x = r.x; x < r.x + r.w; ++x) {
        if (pixel(x, y) != colour) return true;
      }
    }
    return false;
  }
  void setStatus(int vita, int maxVita, int mana, int maxMana, int expPercent) {
    session().statusValid = true;
    session().statusValues.vita = vita;
    session().statusValues.maxVita = maxVita;
    session().statusValues.mana = mana;
    session().statusValues.maxMana = maxMana;
    session().statusValues.expPercent = expPercent;
  }
  // The centre of strip slot `slot` as the last render placed it.
  SDL_Event clickSlot(int slot) {
    const SDL_Rect& r = app().hud->hudStripRects[static_cast<std::size_t>(slot)];
    EXPECT_GT(r.w, 0) << slot;
    return mouseDownEvent(r.x + r.w / 2, r.y + r.h / 2);
  }

};

TEST_F(HudTest, WithoutArtAPlainFrameSurroundsTheGameView) {
  drawHud();
  EXPECT_TRUE(app().hud->hudFrameFailed);
  const std::uint32_t band = rgb(46, 36, 26);
  const std::uint32_t column = rgb(38, 30, 22);
  EXPECT_EQ(pixel(300, 3), band);      // above the view
  EXPECT_EQ(pixel(5, 300), band);      // left of it
  EXPECT_EQ(pixel(300, 700), band);    // the chat bar below it
  EXPECT_EQ(pixel(1150, 300), column);  // the right column
  EXPECT_EQ(pixel(1270, 710), column);
  EXPECT_EQ(pixel(9, 6), rgb(120, 94, 56));  // the edge just outside the view
  // The game view itself is left alone.
  EXPECT_EQ(pixel(10, 7), 0u);
  EXPECT_EQ(pixel(500, 300), 0u);
  EXPECT_EQ(pixel(1057, 675), 0u);
}

TEST_F(HudTest, PlainGaugesFillFromTheRightEdgeByValue) {
  setStatus(50, 100, 0, 0, 150);
  drawHud();
  EXPECT_TRUE(app().hud->barArtFailed);
  const std::uint32_t red = rgb(176, 40, 32);
  const std::uint32_t cream = rgb(220, 204, 160);
  // Vita 50/100: 68 pixels ending at x 1260, rows 617..631.
  EXPECT_EQ(pixel(1193, 617), red);
  EXPECT_EQ(pixel(1260, 631), red);
  EXPECT_NE(pixel(1192, 624), red);
  EXPECT_NE(pixel(1230, 632), red);
  // Mana maximum 0: no blue gauge at all.
  EXPECT_NE(pixel(1258, 640), rgb(40, 84, 176));
  // Experience 150 %: the whole 136 pixels.
  EXPECT_EQ(pixel(1125, 673), cream);
  EXPECT_EQ(pixel(1260, 673), cream);
  EXPECT_NE(pixel(1124, 673), cream);
}

TEST_F(HudTest, GaugesAndNumbersWaitForTheStatus) {
  session().statusValid = false;
  session().statusValues.vita = 100;
  session().statusValues.maxVita = 100;
  drawHud();
  EXPECT_NE(pixel(1250, 624), rgb(176, 40, 32));
  for (const auto& label : app().hud->barLabelCache) EXPECT_TRUE(label.text.empty());
}

TEST_F(HudTest, NumberAndCoordinateLabelsAreFormatted) {
  if (!app().uiFont) GTEST_SKIP() << "no interface font";
  setStatus(1234567, 2000000, 30, 40, 10);
  session().statusValues.gold = 987654;
  session().statusValues.exp = 1000;
  session().positionKnown = true;
  app().movement->playerTileX = 1234;
  app().movement->playerTileY = 7;
  drawHud();
  const char* expected[6] = {"1,234,567", "30", "987,654", "1,000", "999", "007"};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(app().hud->barLabelCache[static_cast<std::size_t>(i)].text, expected[i]) << i;
  // The vita number is drawn, ending at x 1254.
  const auto& vita = app().hud->barLabelCache[0];
  ASSERT_GT(vita.width, 0);
  EXPECT_TRUE(anyPixelOtherThan(SDL_Rect{1254 - vita.width, 617, vita.width, 15}, rgb(176, 40, 32)));

  // Unknown position: the coordinates go away.
  session().positionKnown = false;
  drawHud();
  EXPECT_TRUE(app().hud->barLabelCache[4].text.empty());
  EXPECT_FALSE(app().hud->barLabelCache[4].texture.has_value());
}

TEST_F(HudTest, InfoLabelsShowNameLevelAndFitTheirBoxes) {
  if (!app().uiFont) GTEST_SKIP() << "no interface font";
  session().ownName = "Kelmo";
  setStatus(1, 1, 1, 1, 0);
  session().statusValues.level = 42;
  drawHud();
  EXPECT_EQ(app().hud->infoLabelCache[0].text, "Kelmo");
  EXPECT_EQ(app().hud->infoLabelCache[1].text, "42");
  const SDL_Rect nameRect = hudInfoLabelRects()[0];
  EXPECT_TRUE(anyPixelOtherThan(nameRect, rgb(38, 30, 22)));

  session().ownName = std::string(60, 'W');
  drawHud();
  const std::string& cut = app().hud->infoLabelCache[0].text;
  ASSERT_GE(cut.size(), 4u);
  EXPECT_EQ(cut.substr(cut.size() - 3), "...");
  EXPECT_LE(app().hud->infoLabelCache[0].width, nameRect.w - 2);

  session().statusValid = false;
  drawHud();
  EXPECT_TRUE(app().hud->infoLabelCache[1].text.empty());
}

TEST_F(HudTest, AnInfoLabelThatFailedToRenderShowsTheRightTextWhenItChangesBack) {
  if (!app().uiFont) GTEST_SKIP() << "no interface font";
  const SDL_Rect nameRect = hudInfoLabelRects()[0];
  const auto namePixels = [&] {
    std::vector<std::uint32_t> out;
    for (int y = nameRect.y; y < nameRect.y + nameRect.h; ++y) {
      for (int x = nameRect.x; x < nameRect.x + nameRect.w; ++x) out.push_back(pixel(x, y));
    }
    return out;
  };
  session().ownName = "Kelmo";
  drawHud();
  const std::vector<std::uint32_t> kelmo = namePixels();
  drawHud();

  // A new name that fails to render: nothing is drawn for it.
  session().ownName = "Wanderer";
  app().renderer->failTextRenders(1);
  drawHud();
  EXPECT_FALSE(app().hud->infoLabelCache[0].texture.has_value());
  EXPECT_FALSE(anyPixelOtherThan(nameRect, rgb(38, 30, 22)));

  // The old name again is drawn as before, not the one that failed.
  session().ownName = "Kelmo";
  drawHud();
  EXPECT_EQ(app().hud->infoLabelCache[0].text, "Kelmo");
  EXPECT_EQ(namePixels(), kelmo);
}

TEST_F(HudTest, StripTogglesChangeTheChatSettings) {
  drawHud();
  const int opacity = app().chat->chatLogOpacity;
  send(clickSlot(3));
  EXPECT_EQ(app().chat->chatLogOpacity, (opacity + 1) % 3);
  const bool hidden = app().chat->chatLogHidden;
  send(clickSlot(4));
  EXPECT_EQ(app().chat->chatLogHidden, !hidden);
  app().chat->chatLogScroll = 0;
  const int split = app().chat->chatSplit;
  send(clickSlot(5));
  EXPECT_EQ(app().chat->chatSplit, split == 0 ? 1 : 0);
  EXPECT_EQ(app().chat->chatLogWrapWidth, -1);
  EXPECT_TRUE(app().chat->chatLogDirty);
  EXPECT_FALSE(app().hud->hudMenuOpen);
}

TEST_F(HudTest, StripButtonsClickWhereTheyShould) {
  // A sound archive whose click (408) plays for three seconds.
  std::filesystem::create_directories("assets/data");
  const std::string wav = test::silentWav(3000);
  test::writeDatArchiveFile("assets/data/snd.dat", {{"408.wav", std::vector<std::uint8_t>(wav.begin(), wav.end())}});
  struct Case {
    int slot;
    bool click;
  };
  // The mail icon and the split square are silent.
  const Case cases[] = {{2, false}, {3, true}, {4, true}, {5, false}, {6, true}};
  for (const Case& c : cases) {
    app().hud->hudStripRects.fill(SDL_Rect{0, 0, 0, 0});
    app().hud->hudStripRects[static_cast<std::size_t>(c.slot)] = SDL_Rect{300, 684, 20, 18};
    Mix_HaltChannel(-1);
    send(clickSlot(c.slot));
    EXPECT_EQ(Mix_Playing(-1) > 0, c.click) << c.slot;
    if (c.slot == 2) {
      EXPECT_TRUE(app().mail->open);
    }
    app().mail->open = false;
  }
}

TEST_F(HudTest, ClicksOnTheEmptyAndGiftSlotsAreUsedUp) {
  // Slots 0 and 1 do nothing but keep the press from what lies under them:
  // here the chat input line, which a press would open.
  for (int slot : {0, 1}) {
    app().hud->hudStripRects.fill(SDL_Rect{0, 0, 0, 0});
    app().hud->hudStripRects[static_cast<std::size_t>(slot)] = SDL_Rect{300, 684, 20, 18};
    send(clickSlot(slot));
    EXPECT_FALSE(app().chat->textEntryActive) << slot;
  }
  app().hud->hudStripRects.fill(SDL_Rect{0, 0, 0, 0});
  send(mouseDownEvent(310, 693));
  EXPECT_TRUE(app().chat->textEntryActive);
}

TEST_F(HudTest, MenuOpensFromItsButtonAndQuitAsksToLeave) {
  drawHud();
  EXPECT_EQ(app().hud->hudMenuBox.w, 0);
  send(clickSlot(6));
  ASSERT_TRUE(app().hud->hudMenuOpen);
  drawHud();
  ASSERT_GT(app().hud->hudMenuBox.w, 0);
  // The box lies above the button, and the menu's plate is drawn there.
  EXPECT_LE(app().hud->hudMenuBox.y + app().hud->hudMenuBox.h, 681);
  const SDL_Rect& quit = app().hud->hudMenuRows[5];
  EXPECT_TRUE(anyPixelOtherThan(SDL_Rect{quit.x, quit.y, quit.w, quit.h}, rgb(46, 36, 26)));

  // Without a connected session Board .. Ranking do nothing and keep it open.
  session().connected = false;
  const SDL_Rect& board = app().hud->hudMenuRows[0];
  send(mouseDownEvent(board.x + board.w / 2, board.y + board.h / 2));
  EXPECT_TRUE(app().hud->hudMenuOpen);
  EXPECT_FALSE(app().confirmations->logoutConfirmOpen);

  app().movement->walkPath = {1, 2, 3};
  send(mouseDownEvent(quit.x + quit.w / 2, quit.y + quit.h / 2));
  EXPECT_FALSE(app().hud->hudMenuOpen);
  EXPECT_TRUE(app().confirmations->logoutConfirmOpen);
  EXPECT_TRUE(app().movement->walkPath.empty());
}

TEST_F(HudTest, MenuClosesOnAChoiceAClickOutsideOrEscape) {
  session().connected = true;
  drawHud();
  send(clickSlot(6));
  drawHud();
  // A click inside the box but between rows keeps it open.
  const SDL_Rect box = app().hud->hudMenuBox;
  send(mouseDownEvent(box.x + box.w / 2, box.y + 1));
  EXPECT_TRUE(app().hud->hudMenuOpen);
  // A click outside closes it and goes no further.
  send(mouseDownEvent(500, 300));
  EXPECT_FALSE(app().hud->hudMenuOpen);

  send(clickSlot(6));
  drawHud();
  send(keyDownEvent(SDL_SCANCODE_ESCAPE));
  EXPECT_FALSE(app().hud->hudMenuOpen);

  // A connected choice (Ranking) closes the menu and opens its window;
  // Userlist opens the user list.
  send(clickSlot(6));
  drawHud();
  const SDL_Rect& ranking = app().hud->hudMenuRows[4];
  send(mouseDownEvent(ranking.x + ranking.w / 2, ranking.y + ranking.h / 2));
  EXPECT_FALSE(app().hud->hudMenuOpen);
  EXPECT_FALSE(app().confirmations->logoutConfirmOpen);
  EXPECT_TRUE(app().rankingWindow->open);
  EXPECT_FALSE(app().userListWindow->open);
  app().rankingWindow->open = false;
  send(clickSlot(6));
  drawHud();
  const SDL_Rect& userlist = app().hud->hudMenuRows[2];
  send(mouseDownEvent(userlist.x + userlist.w / 2, userlist.y + userlist.h / 2));
  EXPECT_FALSE(app().hud->hudMenuOpen);
  EXPECT_TRUE(app().userListWindow->open);
  EXPECT_FALSE(app().rankingWindow->open);
}

TEST_F(HudTest, ClicksAwayFromTheHudAreNotTaken) {
  drawHud();
  SDL_Event e = mouseDownEvent(500, 300);
  EXPECT_FALSE(app().handleHudMenuMouse(e));
  EXPECT_FALSE(app().handleHudStripMouse(e));
  e = mouseDownEvent(600, 700);  // the chat bar left of the strip
  EXPECT_FALSE(app().handleHudStripMouse(e));
  // A right press on the menu button is not a strip click.
  const SDL_Rect& menu = app().hud->hudStripRects[6];
  e = mouseDownEvent(menu.x + 2, menu.y + 2, SDL_BUTTON_RIGHT);
  EXPECT_FALSE(app().handleHudStripMouse(e));
  EXPECT_FALSE(app().hud->hudMenuOpen);
  // Mail and gift icons are not placed without their pictures.
  EXPECT_EQ(app().hud->hudStripRects[1].w, 0);
  EXPECT_EQ(app().hud->hudStripRects[2].w, 0);
  EXPECT_EQ(app().hud->hudStripRects[0].w, 0);
}

TEST_F(HudTest, MenuCannotOpenWithoutItsButton) {
  app().hud->hudMenuOpen = true;
  app().hud->hudStripRects.fill(SDL_Rect{0, 0, 0, 0});
  app().renderHudMenu();
  EXPECT_FALSE(app().hud->hudMenuOpen);
  EXPECT_EQ(app().hud->hudMenuBox.w, 0);
}

TEST_F(HudTest, TimerIsTakenOverFromTheSessionAndRunsOut) {
  session().timerMode = 2;
  session().timerSeconds = 1;
  session().timerCounter = 1;
  app().updateHudTimer(2.0);
  EXPECT_EQ(app().hud->timerMode, 2);
  EXPECT_DOUBLE_EQ(app().hud->timerClock, 0.25);
  for (int i = 0; i < 3; ++i) app().updateHudTimer(1.0);
  EXPECT_EQ(app().hud->timerMode, 0);
  // A target of 0 ends the timer at once; without glyph art nothing draws.
  session().timerSeconds = 0;
  session().timerCounter = 2;
  app().updateHudTimer(0.0);
  EXPECT_EQ(app().hud->timerMode, 0);
  app().hud->timerMode = 1;
  app().renderTimerOverlay();
  EXPECT_TRUE(app().hud->timerGlyphsFailed);
}

}  // namespace
}  // namespace tavrin::core
