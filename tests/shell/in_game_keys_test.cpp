// The in-game key chain: which link takes which key in which state.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>

#include "client/hud/chat_state.h"
#include "client/hud/group_tab_state.h"
#include "client/hud/hud_state.h"
#include "client/hud/macros.h"
#include "client/hud/side_panel_state.h"
#include "client/hud/targeting_state.h"
#include "client/hud/user_look.h"
#include "client/net/game_session.h"
#include "client/net/packet_cipher.h"
#include "client/shell/memory_overlay_state.h"
#include "client/shell/settings_store.h"
#include "client/windows/confirmations.h"
#include "client/windows/confirmations_state.h"
#include "client/windows/link_dialog.h"
#include "client/windows/trade_windows.h"
#include "client/world/minimap_state.h"
#include "client/world/movement_state.h"
#include "tests/support/client/app_harness.h"
#include "tests/support/client/in_game_app.h"

namespace tavrin::core {
namespace {

using test::keyDownEvent;

class InGameKeysTest : public test::InGameApp {};

// Each case first sets the tab to -1, so a key that switches nothing leaves -1 and not the tab of
// the case before. The second half checks the tab's own key pressed while that tab is already
// shown.
TEST_F(InGameKeysTest, PanelKeysSwitchTabsAndToggleViews) {
  struct Case {
    SDL_Scancode code;
    Uint16 mod;
    int tab;
  };
  // Shift with = and keypad plus both lead to tab 2, so either key reaches the same tab.
  const Case cases[] = {{SDL_SCANCODE_F10, KMOD_NONE, 5}, {SDL_SCANCODE_F, KMOD_NONE, 3},
                        {SDL_SCANCODE_I, KMOD_NONE, 1},   {SDL_SCANCODE_EQUALS, KMOD_LSHIFT, 2},
                        {SDL_SCANCODE_KP_PLUS, KMOD_NONE, 2}, {SDL_SCANCODE_S, KMOD_NONE, 0}};
  for (const Case& c : cases) {
    app().sidePanel->sidePanelTab = -1;
    press(c.code, c.mod);
    // Streaming the scancode puts the failing case's key number in the message.
    EXPECT_EQ(app().sidePanel->sidePanelTab, c.tab) << c.code;
  }
  app().sidePanel->sidePanelTab = 3;
  press(SDL_SCANCODE_F);
  EXPECT_TRUE(app().groupTab->groupExpanded);
  app().sidePanel->sidePanelTab = 1;
  press(SDL_SCANCODE_I);
  EXPECT_TRUE(app().sidePanel->inventoryExpanded);
  // Shift+I is the item creation key: the tab stays.
  app().sidePanel->sidePanelTab = 3;
  press(SDL_SCANCODE_I, KMOD_LSHIFT);
  EXPECT_EQ(app().sidePanel->sidePanelTab, 3);
}

TEST_F(InGameKeysTest, StatusKeyCyclesSubPagesAndPagingSteps) {
  press(SDL_SCANCODE_S);
  EXPECT_EQ(app().sidePanel->sidePanelTab, 0);
  EXPECT_EQ(app().userLook->userLookPage, 0);
  press(SDL_SCANCODE_S);
  EXPECT_EQ(app().userLook->userLookPage, 1);
  // Two more presses go 1 → 2 → 0: S cycles three status pages and wraps around.
  press(SDL_SCANCODE_S);
  press(SDL_SCANCODE_S);
  EXPECT_EQ(app().userLook->userLookPage, 0);
  // Three Page Downs from page 0 stop at 2, so paging stops at the ends where S wraps.
  press(SDL_SCANCODE_PAGEDOWN);
  press(SDL_SCANCODE_PAGEDOWN);
  press(SDL_SCANCODE_PAGEDOWN);
  EXPECT_EQ(app().userLook->userLookPage, 2);
  press(SDL_SCANCODE_PAGEUP);
  EXPECT_EQ(app().userLook->userLookPage, 1);
}

// While the status tab shows another player's look, the paging keys step
// that look's pages and ask the server for nothing; the own pages stay.
TEST_F(InGameKeysTest, PagingAnotherPlayersLookStepsItsPagesWithoutARequest) {
  // A request that is built uses a sequence number even when no connection
  // takes it: the number tells whether one was built.
  session().connected = true;
  // A key table built from the name lets the session build requests; the last test in this file
  // runs connected without one, and there requests are refused.
  session().keyTable = net::buildKeyTable("Tester");
  app().sidePanel->sidePanelTab = 0;
  press(SDL_SCANCODE_PAGEDOWN);
  ASSERT_EQ(app().userLook->userLookPage, 1);
  // The sequence starts at 0 here, so any other value shows a request was built for the own page.
  ASSERT_NE(session().sendSequence, 0) << "the own stats page is asked for";
  press(SDL_SCANCODE_PAGEUP);
  ASSERT_EQ(app().userLook->userLookPage, 0);

  // From here the status tab shows another player's look; the sequence taken now lets every step
  // check that no request was built.
  app().userLook->lookingAtOtherUser = true;
  const std::uint8_t sequence = session().sendSequence;
  struct Step {
    SDL_Scancode key;
    int page;
  };
  // The other look's pages stop at 0 and 2 like the own ones: a third Page Down stays at 2, a
  // third Page Up stays at 0.
  const Step steps[] = {{SDL_SCANCODE_PAGEDOWN, 1}, {SDL_SCANCODE_PAGEDOWN, 2}, {SDL_SCANCODE_PAGEDOWN, 2},
                        {SDL_SCANCODE_PAGEUP, 1},   {SDL_SCANCODE_PAGEUP, 0},   {SDL_SCANCODE_PAGEUP, 0}};
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    const Step& s = steps[i];
    // The trace labels any failure with the index of the step that made it.
    SCOPED_TRACE("step " + std::to_string(i));
    press(s.key);
    EXPECT_EQ(app().userLook->otherLookPage, s.page);
    EXPECT_EQ(app().userLook->userLookPage, 0);
    EXPECT_EQ(session().sendSequence, sequence);
  }
}

TEST_F(InGameKeysTest, TypingInTheChatLineKeepsPanelKeysButPagingStillWorks) {
  app().startChatInput(0, true);
  ASSERT_TRUE(app().chat->textEntryActive);
  // The names option is read first, so the test can tell whether N toggled it while the line was
  // open.
  const bool names = app().options[kOptionPlayerNames];
  // Each of these keys would switch a tab or toggle an option if no text were being typed.
  for (SDL_Scancode code : {SDL_SCANCODE_S, SDL_SCANCODE_I, SDL_SCANCODE_F, SDL_SCANCODE_F10, SDL_SCANCODE_N}) {
    press(code);
  }
  EXPECT_EQ(app().sidePanel->sidePanelTab, -1);
  EXPECT_EQ(app().options[kOptionPlayerNames], names);
  app().sidePanel->sidePanelTab = 1;
  // Paging still reaches the inventory on tab 1 while the chat line is open, and the line stays
  // active after it.
  press(SDL_SCANCODE_PAGEDOWN);
  EXPECT_EQ(app().sidePanel->inventoryScroll, 16777216);
  EXPECT_TRUE(app().chat->textEntryActive);
}

TEST_F(InGameKeysTest, AltXOpensTheLogoutConfirmationAndEscapeClosesIt) {
  press(SDL_SCANCODE_X);
  EXPECT_FALSE(app().confirmations->logoutConfirmOpen);
  // The third argument marks a repeat. A repeated Alt+X opens nothing; only a fresh press does.
  press(SDL_SCANCODE_X, KMOD_LALT, true);
  EXPECT_FALSE(app().confirmations->logoutConfirmOpen);
  // A pending walk path lets the test show that opening the logout confirmation clears it.
  app().movement->walkPath = {1, 2};
  press(SDL_SCANCODE_X, KMOD_LALT);
  EXPECT_TRUE(app().confirmations->logoutConfirmOpen);
  EXPECT_TRUE(app().movement->walkPath.empty());
  press(SDL_SCANCODE_ESCAPE);
  EXPECT_FALSE(app().confirmations->logoutConfirmOpen);
  // Escape only dismisses the confirmation. The screen stays in game, while confirming with Y in a
  // later test moves to the login screen.
  EXPECT_EQ(app().screenState, kScreenInGame);
}

TEST_F(InGameKeysTest, OptionKeysReachTheSettingsStore) {
  const bool names = app().options[kOptionPlayerNames];
  const bool seeThrough = app().options[kOptionSeeThrough];
  press(SDL_SCANCODE_N);
  press(SDL_SCANCODE_T, KMOD_LALT);
  EXPECT_EQ(app().options[kOptionPlayerNames], !names);
  EXPECT_EQ(app().options[kOptionSeeThrough], !seeThrough);
  // The toggles live in the options array until saveUiOptions copies them into the settings store
  // under the "option." keys read below.
  app().saveUiOptions();
  // The old value is passed as getBool's second argument, so this check only passes if the store
  // holds the flipped value.
  EXPECT_EQ(app().settings->getBool("option.playerNames", names), !names);
  EXPECT_EQ(app().settings->getBool("option.seeThrough", seeThrough), !seeThrough);
  // Plain T opens a letter prompt instead.
  press(SDL_SCANCODE_T);
  // A nonzero prompt kind means a letter prompt took the key; Alt+T above toggled an option
  // instead.
  EXPECT_NE(app().chat->textEntryPromptKind, 0);
}

TEST_F(InGameKeysTest, EscapeClosesTheHudMenuThenRecentresADetachedCamera) {
  app().hud->hudMenuOpen = true;
  app().movement->cameraDetached = true;
  // Each Escape does one thing: this one closes the menu and leaves the detached camera for the
  // next press.
  press(SDL_SCANCODE_ESCAPE);
  EXPECT_FALSE(app().hud->hudMenuOpen);
  EXPECT_TRUE(app().movement->cameraDetached);
  press(SDL_SCANCODE_ESCAPE);
  EXPECT_FALSE(app().movement->cameraDetached);
}

TEST_F(InGameKeysTest, F12WithoutPermissionOpensNothing) {
  // With no diagnostics level set F12 opens nothing; once the session's level is 1, the same key
  // opens the overlay.
  press(SDL_SCANCODE_F12);
  EXPECT_FALSE(app().memoryOverlay->memoryOverlayOpen);
  app().session->diagnosticsLevel = 1;
  press(SDL_SCANCODE_F12);
  EXPECT_TRUE(app().memoryOverlay->memoryOverlayOpen);
}

TEST_F(InGameKeysTest, GroupTextPageIsDrawnAndClosingTheTabClearsIt) {
  // The lambda clears the canvas to black, draws only the side panel and counts the pixels in one
  // area whose RGB is not black. Alpha is left out of the count because the clear sets it to 255
  // everywhere.
  auto lit = [this] {
    SDL_SetRenderDrawColor(app().renderer->get(), 0, 0, 0, 255);
    SDL_RenderClear(app().renderer->get());
    app().renderSidePanel();
    const SDL_Rect area{1074, 95, 191, 40};
    std::vector<std::uint8_t> px(static_cast<std::size_t>(area.w * area.h * 4));
    // RGBA32 has four bytes a pixel, so the row pitch is the area width times 4.
    EXPECT_EQ(SDL_RenderReadPixels(app().renderer->get(), &area, SDL_PIXELFORMAT_RGBA32, px.data(), area.w * 4), 0);
    int count = 0;
    for (std::size_t i = 0; i < px.size(); i += 4) count += (px[i] | px[i + 1] | px[i + 2]) != 0;
    return count;
  };
  // F switches to tab 3, as the first test shows, and more than 20 lit pixels show the group text
  // was drawn.
  press(SDL_SCANCODE_F);
  EXPECT_GT(lit(), 20);
  // The page has seven text lines, and its first line is the heading "Group".
  ASSERT_EQ(app().sidePanel->panelTextLines.size(), 7u);
  EXPECT_EQ(app().sidePanel->panelTextLines[0].text, "Group");
  // Hiding the tab leaves the same area fully black, so no text stays behind from the last draw.
  app().sidePanel->sidePanelTab = -1;
  EXPECT_EQ(lit(), 0);
}

}  // namespace
}  // namespace tavrin::core

namespace tavrin::core {
namespace {

TEST_F(InGameKeysTest, MTogglesTheFullMapOnlyWhenConnectedAndEscapeClosesItFirst) {
  press(SDL_SCANCODE_M);
  EXPECT_FALSE(app().minimap->fullMapOpen);  // no connection: the key goes on
  app().session->connected = true;
  press(SDL_SCANCODE_M);
  EXPECT_TRUE(app().minimap->fullMapOpen);
  press(SDL_SCANCODE_M, KMOD_NONE, true);  // a repeat does nothing
  EXPECT_TRUE(app().minimap->fullMapOpen);
  app().hud->hudMenuOpen = true;
  press(SDL_SCANCODE_ESCAPE);  // the full map closes before the HUD menu
  EXPECT_FALSE(app().minimap->fullMapOpen);
  EXPECT_TRUE(app().hud->hudMenuOpen);
  // Plain M toggles: the first press opens the map again and the second closes it.
  press(SDL_SCANCODE_M);
  press(SDL_SCANCODE_M);
  EXPECT_FALSE(app().minimap->fullMapOpen);
  // The session is left disconnected, as the test found it.
  app().session->connected = false;
}

}  // namespace
}  // namespace tavrin::core

namespace tavrin::core {
namespace {

// A key press whose layout gives `symbol` at the place of `code`.
SDL_Event keyWithSymbol(SDL_Scancode code, SDL_Keycode symbol) {
  // Starts from the harness's key-down for the scancode and replaces only the symbol, so the key's
  // place and its printed letter differ, as on a remapped layout.
  SDL_Event e = keyDownEvent(code);
  e.key.keysym.sym = symbol;
  return e;
}

TEST_F(InGameKeysTest, WhileTextIsTypedTheWindowKeysAreSkippedEscapeIncluded) {
  // Permission, a connection and three open windows mean each key below would act if no text were
  // being typed.
  app().session->connected = true;
  app().session->diagnosticsLevel = 1;
  app().linkDialog->open = true;
  app().minimap->fullMapOpen = true;
  app().hud->hudMenuOpen = true;
  app().startChatInput(0, true);
  // F12 would open the overlay, F10 tab 5 and M would close the map; none of these happen while
  // the chat line is open.
  for (SDL_Scancode code : {SDL_SCANCODE_F12, SDL_SCANCODE_F10, SDL_SCANCODE_M}) press(code);
  EXPECT_FALSE(app().memoryOverlay->memoryOverlayOpen);
  EXPECT_EQ(app().sidePanel->sidePanelTab, -1);
  EXPECT_TRUE(app().minimap->fullMapOpen);
  // Escape closes the chat line and leaves every window open.
  press(SDL_SCANCODE_ESCAPE);
  EXPECT_FALSE(app().chat->textEntryActive);
  EXPECT_TRUE(app().linkDialog->open);
  EXPECT_TRUE(app().minimap->fullMapOpen);
  EXPECT_TRUE(app().hud->hudMenuOpen);
  // With the line closed, Escape closes the link dialog, the full map and
  // the HUD menu, one a press.
  press(SDL_SCANCODE_ESCAPE);
  EXPECT_FALSE(app().linkDialog->open);
  EXPECT_TRUE(app().minimap->fullMapOpen);
  press(SDL_SCANCODE_ESCAPE);
  EXPECT_FALSE(app().minimap->fullMapOpen);
  EXPECT_TRUE(app().hud->hudMenuOpen);
  press(SDL_SCANCODE_ESCAPE);
  EXPECT_FALSE(app().hud->hudMenuOpen);

  // A letter prompt counts as typing too.
  app().linkDialog->open = true;
  // With the link dialog open, D still opens letter prompt kind 1; Escape then ends the prompt and
  // leaves the dialog open.
  press(SDL_SCANCODE_D);
  ASSERT_EQ(app().chat->textEntryPromptKind, 1);
  press(SDL_SCANCODE_ESCAPE);
  EXPECT_EQ(app().chat->textEntryPromptKind, 0);
  EXPECT_TRUE(app().linkDialog->open);
}

TEST_F(InGameKeysTest, EscapeEndsTargetingBeforeItClosesTheHudMenu) {
  app().session->connected = true;
  // Each mode gets the same check, and the trace names the mode that fails.
  for (const std::uint16_t mode : {std::uint16_t{0x001}, std::uint16_t{0x101}}) {
    SCOPED_TRACE(mode);
    app().hud->hudMenuOpen = true;
    app().setTargetingMode(mode);
    ASSERT_TRUE(app().targeting->targetingOn);
    press(SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(app().targeting->targetingOn);
    // The same Escape that ends targeting also drops a lock, and it leaves the HUD menu for the
    // next press.
    EXPECT_FALSE(app().targeting->targetLocked);
    EXPECT_TRUE(app().hud->hudMenuOpen);
    press(SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(app().hud->hudMenuOpen);
  }
}

TEST_F(InGameKeysTest, TheExchangeAndItemCreationTakeKeysBeforeTheMacroWindow) {
  struct Case {
    const char* what;
    // Captureless lambdas convert to plain function pointers, which lets one table hold how each
    // window is opened and how it is tested.
    void (*open)(Application&);
    bool (*shown)(const Application&);
  };
  const Case cases[] = {
      {"exchange", [](Application& a) { a.trade->exchange.open = true; },
       [](const Application& a) { return a.trade->exchange.open; }},
      {"item creation",
       [](Application& a) {
         // The session counts as connected only around openCreation; it is disconnected again
         // before any key is pressed.
         a.session->connected = true;
         a.openCreation();
         a.session->connected = false;
       },
       [](const Application& a) { return a.trade->creation.open; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The macro window opens first and the other window after it, so both are open when Escape is
    // pressed.
    app().openMacroWindow();
    c.open(app());
    ASSERT_TRUE(c.shown(app()));
    // Escape closes the window that has the keys first; the next one the
    // macro window.
    press(SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(c.shown(app()));
    EXPECT_TRUE(app().macros->window.open);
    press(SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(app().macros->window.open);
  }
}

TEST_F(InGameKeysTest, ConfirmationsAndTheDisconnectedNoticeReadThePlaceOfTheKey) {
  // On a layout that swaps Y and Z, the key at Y's place confirms, the key
  // printing "y" at Z's place does nothing.
  app().confirmations->logoutConfirmOpen = true;
  // Z's place printing "y" leaves the confirmation open and the screen in game.
  app().handleEvent(keyWithSymbol(SDL_SCANCODE_Z, SDLK_y));
  EXPECT_TRUE(app().confirmations->logoutConfirmOpen);
  EXPECT_EQ(app().screenState, kScreenInGame);
  // Y's place confirms whatever it prints, and confirming logs out to the login screen.
  app().handleEvent(keyWithSymbol(SDL_SCANCODE_Y, SDLK_z));
  EXPECT_FALSE(app().confirmations->logoutConfirmOpen);
  EXPECT_EQ(app().screenState, kScreenLogin);

  // Back in game, the throw confirmation for slot 4 goes through the same place-versus-symbol
  // check with N.
  app().screenState = kScreenInGame;
  app().throwConfirm->open = true;
  app().throwConfirm->slot = 4;
  app().handleEvent(keyWithSymbol(SDL_SCANCODE_SEMICOLON, SDLK_n));
  EXPECT_TRUE(app().throwConfirm->open);
  // N's place closes the throw confirmation and resets its slot to 0; the semicolon place printing
  // "n" did nothing.
  app().handleEvent(keyWithSymbol(SDL_SCANCODE_N, SDLK_SEMICOLON));
  EXPECT_FALSE(app().throwConfirm->open);
  EXPECT_EQ(app().throwConfirm->slot, 0);

  app().confirmations->disconnectedNoticeShown = true;
  // The disconnected notice follows the same rule with R: the K place printing "r" is ignored, the
  // R place printing "k" dismisses it.
  app().handleEvent(keyWithSymbol(SDL_SCANCODE_K, SDLK_r));
  EXPECT_TRUE(app().confirmations->disconnectedNoticeShown);
  app().handleEvent(keyWithSymbol(SDL_SCANCODE_R, SDLK_k));
  EXPECT_FALSE(app().confirmations->disconnectedNoticeShown);
}

TEST_F(InGameKeysTest, ALetterPromptTakesEveryKeyWhileItIsShown) {
  app().session->connected = true;  // no key table: requests are refused
  // Every prompt mode from 1 to 11 gets the same three keys and the same closing Escape.
  for (int mode = 1; mode <= 11; ++mode) {
    app().openLetterPrompt(mode);
    // Pick up, attack and the spells tab are no answers: nothing happens
    // and the prompt stays.
    press(SDL_SCANCODE_COMMA);
    press(SDL_SCANCODE_SPACE);
    press(SDL_SCANCODE_KP_PLUS);
    // No attack started and no tab opened: the prompt took all three keys.
    EXPECT_EQ(app().movement->attackAction, 0) << mode;
    EXPECT_FALSE(app().movement->attackHeld) << mode;
    EXPECT_EQ(app().sidePanel->sidePanelTab, -1) << mode;
    EXPECT_EQ(app().chat->textEntryPromptKind, mode) << mode;
    EXPECT_TRUE(app().chat->textEntryActive) << mode;
    // Escape clears the prompt, so the next mode opens on a closed line.
    press(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(app().chat->textEntryPromptKind, 0) << mode;
  }
}

}  // namespace
}  // namespace tavrin::core
