// The chat line and its letter prompts driven by key and text events, the
// chat intake filing received lines, the log and message pane layout, and a
// typed line that travels to the test map server and comes back.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "client/actors/actors_state.h"
#include "client/hud/chat_letters.h"
#include "client/hud/chat_state.h"
#include "client/hud/chat_text.h"
#include "client/hud/effects_list_state.h"
#include "client/hud/group_tab_state.h"
#include "client/hud/side_panel_state.h"
#include "client/hud/user_look.h"
#include "client/net/game_session.h"
#include "client/render/renderer.h"
#include "client/shell/item_metadata_state.h"
#include "config/build_settings.h"
#include "tests/support/client/app_harness.h"
#include "tests/support/client/client_install.h"
#include "tests/support/eventually.h"
#include "tests/support/testserver/login_server.h"
#include "tests/support/testserver/map_server.h"
#include "tests/support/world/scene_install.h"

namespace tavrin::core {
namespace {

using test::keyDownEvent;
using test::textInputEvent;

// Each test builds and starts its own harness and sets the in-game screen before any event is
// sent, so no state carries over between tests.
class ChatLine : public ::testing::Test {
 protected:
  void SetUp() override {
    harness = std::make_unique<test::AppHarness>();
    harness->start();
    app().screenState = kScreenInGame;
  }
  Application& app() { return harness->app(); }
  // Key-down and text-input events are sent separately, as a real keyboard sends both; several
  // tests below send a key and then its character to check whether that character is swallowed or
  // typed.
  void key(SDL_Scancode code, Uint16 mod = KMOD_NONE) { app().handleEvent(keyDownEvent(code, mod)); }
  void type(const std::string& text) { app().handleEvent(textInputEvent(text)); }
  std::unique_ptr<test::AppHarness> harness;
};

// Shift+1 opens channel 1 with the prompt "! ", and the following "!" text event is not typed into
// the line; Escape closes the line and puts the channel back to 0. Slash instead keeps its "/" as
// the first character and shows "> ".
TEST_F(ChatLine, ShiftOneOpensAnEmptyShoutLineAndSlashStartsACommand) {
  key(SDL_SCANCODE_1, KMOD_LSHIFT);
  type("!");
  EXPECT_TRUE(app().chat->textEntryActive);
  EXPECT_EQ(app().chat->chatChannel, 1);
  EXPECT_EQ(app().chat->textEntryText, "");
  EXPECT_EQ(app().chatPromptText(), "! ");
  key(SDL_SCANCODE_ESCAPE);
  EXPECT_FALSE(app().chat->textEntryActive);
  EXPECT_EQ(app().chat->chatChannel, 0);

  key(SDL_SCANCODE_SLASH);
  type("/");
  type("who");
  EXPECT_EQ(app().chat->textEntryText, "/who");
  EXPECT_EQ(app().chatPromptText(), "> ");
}

// Typing over a Shift+Home selection replaces the whole selection and drops the anchor. After
// "Jab" the caret is at 3; Left moves it to 2 and Backspace removes the 'a', which leaves "Jb"
// with the caret at 1.
TEST_F(ChatLine, TypedTextIsEditedAndCutAtACharacterBoundary) {
  key(SDL_SCANCODE_RETURN);
  type("hello");
  key(SDL_SCANCODE_HOME, KMOD_LSHIFT);  // selects all
  type("J");
  EXPECT_EQ(app().chat->textEntryText, "J");
  EXPECT_EQ(app().chat->editAnchor, kNoAnchor);
  // Bytes 0x01 and 0x7F are dropped from text input, while the letters around them are kept.
  type("a\x01\x7F" "b");  // control bytes and DEL go
  EXPECT_EQ(app().chat->textEntryText, "Jab");
  key(SDL_SCANCODE_LEFT);
  key(SDL_SCANCODE_BACKSPACE);
  EXPECT_EQ(app().chat->textEntryText, "Jb");
  EXPECT_EQ(app().chat->editCaret, 1u);
  EXPECT_EQ(app().chat->editAnchor, kNoAnchor);

  // 97 bytes, then a two-byte character fits and a second one does not.
  app().chat->textEntryText = std::string(97, 'x');
  // The caret is set by hand so that it matches the text written directly into the buffer.
  app().chat->editCaret = 97;
  // The line holds at most 100 bytes: 97 plus one two-byte character is 99, and the second
  // character would need 101, so it is rejected whole rather than split.
  type("\xC3\xA9\xC3\xA9");
  EXPECT_EQ(app().chat->textEntryText, std::string(97, 'x') + "\xC3\xA9");
  // Only one of these two bytes fits at 99, which brings the line to exactly 100.
  type("yz");
  EXPECT_EQ(app().chat->textEntryText.size(), 100u);
  type("q");
  EXPECT_EQ(app().chat->textEntryText.size(), 100u);
}

// Three lines are sent. The consecutive duplicate "two" is stored once, and the newest entry sits
// at the front of the history.
TEST_F(ChatLine, HistoryRecallsSentLinesAndRestoresTheUnsentText) {
  for (const char* line : {"one", "two", "two"}) {
    key(SDL_SCANCODE_RETURN);
    type(line);
    key(SDL_SCANCODE_RETURN);
  }
  ASSERT_EQ(app().chat->chatHistory.size(), 2u);  // the repeat is not stored twice
  EXPECT_EQ(app().chat->chatHistory.front(), "two");

  key(SDL_SCANCODE_RETURN);
  type("draft");
  // The first Up saves the unsent "draft", shows the newest history entry and selects all of it (0
  // to 3).
  key(SDL_SCANCODE_UP);
  EXPECT_EQ(app().chat->textEntryText, "two");
  EXPECT_EQ(app().chatSelectionStart(), 0u);
  EXPECT_EQ(app().chatSelectionEnd(), 3u);
  key(SDL_SCANCODE_UP);
  // With only two entries, a third Up stays on the oldest entry and leaves no selection.
  key(SDL_SCANCODE_UP);  // stays at the oldest
  EXPECT_EQ(app().chat->textEntryText, "one");
  EXPECT_EQ(app().chat->editAnchor, kNoAnchor);
  key(SDL_SCANCODE_DOWN);
  // Stepping past the newest entry with Down restores the saved unsent text.
  key(SDL_SCANCODE_DOWN);
  EXPECT_EQ(app().chat->textEntryText, "draft");

  for (int i = 0; i < 21; ++i) {
    key(SDL_SCANCODE_ESCAPE);
    key(SDL_SCANCODE_RETURN);
    type("line " + std::to_string(i));
    key(SDL_SCANCODE_RETURN);
  }
  EXPECT_EQ(app().chat->chatHistory.size(), 20u);
  EXPECT_EQ(app().chat->chatHistory.back(), "line 1");
}

// Shift+apostrophe followed by the quote character opens the whisper line with a "To: " prompt
// that asks for the name first.
TEST_F(ChatLine, WhisperAsksTheNameFirst) {
  key(SDL_SCANCODE_APOSTROPHE, KMOD_LSHIFT);
  type("\"");
  EXPECT_EQ(app().chatPromptText(), "To: ");
  // Return on an empty name keeps the line open.
  key(SDL_SCANCODE_RETURN);  // an empty name does nothing
  EXPECT_TRUE(app().chat->textEntryActive);
  type("Mira");
  key(SDL_SCANCODE_RETURN);
  EXPECT_TRUE(app().chat->whisperNameSet);
  // Once the name is set it becomes part of the prompt, and the text is then the message.
  EXPECT_EQ(app().chatPromptText(), "To: Mira : ");
  key(SDL_SCANCODE_RETURN);  // an empty message closes without sending
  EXPECT_FALSE(app().chat->textEntryActive);

  // The partner pushed last is offered first, filled in and fully selected (end 4), and Up steps
  // back to the earlier partner.
  app().pushWhisperPartner("Ola");
  app().pushWhisperPartner("Mira");
  key(SDL_SCANCODE_APOSTROPHE, KMOD_LSHIFT);
  EXPECT_EQ(app().chat->textEntryText, "Mira");
  EXPECT_EQ(app().chatSelectionEnd(), 4u);
  key(SDL_SCANCODE_UP);
  EXPECT_EQ(app().chat->textEntryText, "Ola");
}

// D opens the drop prompt (kind 1). A later Shift+C answers it with slot 29: lowercase letters
// take 1 to 26 and uppercase letters start at 27, so 'C' is 29. This closes the prompt whatever
// text is in the line.
TEST_F(ChatLine, LetterPromptsTakeTheirAnswers) {
  key(SDL_SCANCODE_D);
  EXPECT_EQ(app().chat->textEntryPromptKind, 1);
  EXPECT_EQ(app().chatPromptText(), "What do you wish to drop? (a-Z): ");
  type("d");  // the key's own letter is swallowed
  EXPECT_EQ(app().chat->textEntryText, "");
  type("5");  // a digit lands; Backspace does not take it in this prompt
  key(SDL_SCANCODE_BACKSPACE);
  EXPECT_EQ(app().chat->textEntryText, "5");
  key(SDL_SCANCODE_C, KMOD_LSHIFT);
  EXPECT_EQ(app().chat->textEntryPromptKind, 0);
  EXPECT_FALSE(app().chat->textEntryActive);
  EXPECT_EQ(app().chat->lastDroppedSlot, 29);

  // The gold prompt keeps digits only.
  key(SDL_SCANCODE_D);
  // Slash inside the drop prompt switches to the gold prompt (kind 4). The "/" text and the letter
  // 'a' are both dropped, so "1a2" becomes "12".
  key(SDL_SCANCODE_SLASH);
  EXPECT_EQ(app().chat->textEntryPromptKind, 4);
  type("/");
  type("1a2");
  EXPECT_EQ(app().chat->textEntryText, "12");
  key(SDL_SCANCODE_RETURN);
  EXPECT_FALSE(app().chat->textEntryActive);

  // Shift+U opens nothing; Shift+T asks and any letter closes.
  key(SDL_SCANCODE_U, KMOD_LSHIFT);
  EXPECT_EQ(app().chat->textEntryPromptKind, 0);
  // Any letter key answers this yes/no prompt and closes it; N is used here.
  key(SDL_SCANCODE_T, KMOD_LSHIFT);
  EXPECT_EQ(app().chatPromptText(), "Take off All Equipments? (A/Y): ");
  key(SDL_SCANCODE_N);
  EXPECT_EQ(app().chat->textEntryPromptKind, 0);

  // An expression that cannot be sent says so.
  key(SDL_SCANCODE_SEMICOLON, KMOD_LSHIFT);
  // Shift+semicolon opens prompt kind 11. Answering with B writes a refusal line to the message
  // log instead of sending anything.
  EXPECT_EQ(app().chat->textEntryPromptKind, 11);
  key(SDL_SCANCODE_B);
  ASSERT_FALSE(app().chat->messageLog.empty());
  EXPECT_EQ(app().chat->messageLog.back(), "That expression cannot be sent.");

  // Ctrl keeps the letter keys from opening prompts.
  key(SDL_SCANCODE_D, KMOD_LCTRL);
  EXPECT_EQ(app().chat->textEntryPromptKind, 0);
}

// Slot letters run a to z for slots 1 to 26 and A to Z for 27 to 52. Non-letters map to 0, slots
// out of range map to '?', and slot 0 has no prompt prefix.
TEST(ChatLetters, SlotLettersAndAnswers) {
  EXPECT_EQ(letterToSlot('a'), 1);
  EXPECT_EQ(letterToSlot('Z'), 52);
  EXPECT_EQ(letterToSlot('1'), 0);
  EXPECT_EQ(slotToLetter(27), 'A');
  EXPECT_EQ(slotToLetter(53), '?');
  EXPECT_EQ(slotPromptPrefix(3), "(c): ");
  EXPECT_EQ(slotPromptPrefix(0), "");
  // Gold amounts above the 32-bit unsigned range are clamped to 4294967295, and leading zeros
  // parse to 0.
  EXPECT_EQ(parseGoldAmount("9999999999"), 4294967295u);
  EXPECT_EQ(parseGoldAmount("000"), 0u);
  // A slot pair needs two letters separated by a comma. Spaces around them are ignored, and the
  // same slot may appear twice.
  EXPECT_EQ(parseSlotPair("a"), std::nullopt);
  EXPECT_EQ(parseSlotPair("a,a"), std::make_pair(1, 1));
  EXPECT_EQ(parseSlotPair(" c , Z"), std::make_pair(3, 52));
  // Three fixed entries of the expression code table are pinned here.
  EXPECT_EQ(expressionCode(0), 11u);
  EXPECT_EQ(expressionCode(12), 9u);
  EXPECT_EQ(expressionCode(15), 24u);
}

// A whisper speaker name ends at the first double quote and may be at most 15 characters: a
// 16-character name yields "" and the line is left as it is. The space after the closing ")" is
// doubled, and without a ")" the line is unchanged even though the name is found.
TEST(ChatText, SpeakerNamesAndWhisperSpacing) {
  struct Case {
    std::string text;
    std::string name;
    std::string formatted;
  };
  const Case cases[] = {
      {"Mira\" (whisper) hi", "Mira", "Mira\" (whisper)  hi"},
      {"ABCDEFGHIJKLMNO\" (w) x", "ABCDEFGHIJKLMNO", "ABCDEFGHIJKLMNO\" (w)  x"},
      {"ABCDEFGHIJKLMNOP\" (w) x", "", "ABCDEFGHIJKLMNOP\" (w) x"},
      {"Mira\" (no close", "Mira", "Mira\" (no close"},
      {"Ola> hello", "", "Ola>  hello"},
      {"two words> hello", "", "two words> hello"},
  };
  // "Ola> hello" gets its space doubled but yields no speaker name, while "two words> hello" is
  // left alone because its speaker part contains a space.
  for (const Case& c : cases) {
    EXPECT_EQ(chatSpeakerName(c.text), c.name) << c.text;
    EXPECT_EQ(formatWhisperLine(c.text), c.formatted) << c.text;
  }
  // Doubling the space after a speaker's colon does nothing to a line that already has two spaces,
  // and it skips speakers whose name contains a space.
  EXPECT_EQ(formatSpeakerLine("Ola: hi", 0), "Ola:  hi");
  EXPECT_EQ(formatSpeakerLine("Ola:  hi", 0), "Ola:  hi");
  EXPECT_EQ(formatSpeakerLine("Old Ola: hi", 0), "Old Ola: hi");
}

// A single updateChat call empties the queue. The first entry goes to the message log only, and
// three lines reach the chat log in arrival order: the whisper in cyan, "Ola: hello", and the red
// "Danger" line. The whisper also records "Mira" as a partner, and actors 77 and 78 each get a
// bubble.
TEST_F(ChatLine, ReceivedLinesAreFiledByKind) {
  auto& queue = app().session->chatQueue;
  queue.push_back({0, 2, "The shop is closed."});
  queue.push_back({0, 0, "Mira\" (whisper) hi"});
  queue.push_back({77, 0, "Ola: hello"});
  queue.push_back({78, 2, "Ola: blue"});
  queue.push_back({0, 6, "Danger"});
  app().updateChat(0.0);
  EXPECT_TRUE(queue.empty());
  EXPECT_EQ(app().chat->messageLog.back(), "The shop is closed.");
  ASSERT_EQ(app().chat->chatLog.size(), 3u);
  EXPECT_EQ(app().chat->chatLog[0].text, "Mira\" (whisper)  hi");
  EXPECT_EQ(app().chat->chatLog[0].colour, rgba(81, 255, 252));
  EXPECT_EQ(app().chat->chatLog[1].text, "Ola:  hello");
  EXPECT_EQ(app().chat->chatLog[2].colour, rgba(255, 80, 70));
  EXPECT_EQ(app().chat->whisperPartners.front(), "Mira");
  ASSERT_EQ(app().actors->speechBubbles.count(77), 1u);
  ASSERT_EQ(app().actors->speechBubbles.count(78), 1u);
  EXPECT_EQ(app().actors->speechBubbles.at(78).fillColour, kBubbleFillBlue);
  // The bubble time is 3.5 s plus 0.05 s per character, and "Ola: hello" has 10 characters, so the
  // expected value is 4.0 s.
  EXPECT_EQ(app().actors->speechBubbles.at(77).secondsLeft, 3.5 + 0.05 * 10);
}

// After 201 lines the log keeps 200, having dropped the oldest. The total row count must equal the
// sum of each entry's wrapped rows.
TEST_F(ChatLine, ChatLogKeepsTwoHundredEntriesAndItsScroll) {
  for (int i = 0; i < 201; ++i) app().addChatLogLine("line " + std::to_string(i), rgba(1, 2, 3));
  EXPECT_EQ(app().chat->chatLog.size(), 200u);
  EXPECT_EQ(app().chat->chatLog.front().text, "line 1");
  int sum = 0;
  for (const auto& entry : app().chat->chatLog) sum += static_cast<int>(entry.wrapped.size());
  EXPECT_EQ(app().chat->chatLogLineCount, sum);

  // A reader scrolled back keeps the same lines in view.
  app().chat->chatLogScroll = 3;
  // With the view scrolled back, the one row added by "more" raises the scroll from 3 to 4, so the
  // same lines stay in view. Shift+Down then moves it back by one row.
  app().addChatLogLine("more", rgba(1, 2, 3));
  EXPECT_EQ(app().chat->chatLogScroll, 4);
  app().handleEvent(keyDownEvent(SDL_SCANCODE_DOWN, KMOD_LSHIFT));
  EXPECT_EQ(app().chat->chatLogScroll, 3);
}

TEST_F(ChatLine, ChatLogLayoutWrapsAndScrolls) {
  // In full-width mode (split 0) the wrap width is 1023, so the 600-character word must be broken
  // across at least two rows.
  app().chat->chatSplit = 0;
  app().addChatLogLine(std::string(600, 'w') + " end", rgba(240, 240, 240));
  app().renderChatLog();
  EXPECT_EQ(app().chat->chatLogWrapWidth, 1023);
  EXPECT_GE(app().chat->chatLog.back().wrapped.size(), 2u);
  const SDL_Rect panel = app().chat->chatLogPanelRect;
  EXPECT_EQ(panel.x, 12);
  EXPECT_EQ(panel.y + panel.h, 674);

  // Split mode at 0.25 ends the lines at 795 and wraps them to 756.
  app().chat->chatSplit = 1;
  app().renderChatLog();
  EXPECT_EQ(app().chat->chatLogWrapWidth, 756);
  EXPECT_EQ(app().chat->chatLogTrackRect.x, 795 - 18);

  // Grip drag: 25 pixels up adds two lines; never beyond 20.
  for (int i = 0; i < 100; ++i) app().addChatLogLine("x" + std::to_string(i), rgba(1, 1, 1));
  app().renderChatLog();
  const SDL_Rect grip = app().chat->chatLogGripRect;
  app().handleChatLogMouse(test::mouseDownEvent(grip.x + 1, grip.y + 1));
  app().handleChatLogMouse(test::mouseMotionEvent(grip.x + 1, grip.y + 1 - 25));
  // The drag reads a 25-pixel move as two more lines, and the larger move then hits the cap of 20.
  EXPECT_EQ(app().chat->chatLogVisibleLines, 8);
  app().handleChatLogMouse(test::mouseMotionEvent(grip.x + 1, grip.y - 1000));
  EXPECT_EQ(app().chat->chatLogVisibleLines, 20);
  // The mouse-up ends the drag, and the handler reports that it consumed the event.
  EXPECT_TRUE(app().handleChatLogMouse(test::mouseUpEvent(0, 0)));
}

// In full-width mode the effects divider sits at y 457 (86 + 371). With 50 short lines the pane
// can scroll, and one wheel step over its track moves the scroll by exactly 1.
TEST_F(ChatLine, MessagePaneShowsTheNewestLinesAndScrolls) {
  for (int i = 0; i < 50; ++i) app().appendMessageLog("m" + std::to_string(i));
  app().chat->chatSplit = 0;
  app().renderMessagePane();
  EXPECT_EQ(app().chat->effectsDividerRect.y, 86 + 371);
  EXPECT_EQ(app().chat->messagePaneLines.size(), 50u);
  EXPECT_GT(app().chat->messagePaneMaxScroll, 0);
  EXPECT_EQ(app().chat->messagePaneScroll, 0);
  const SDL_Rect track = app().chat->messageTrackRect;
  ASSERT_GT(track.h, 0);
  app().mouseX = track.x;
  app().mouseY = track.y + 1;
  EXPECT_TRUE(app().handleMessagePaneMouse(test::mouseWheelEvent(1)));
  EXPECT_EQ(app().chat->messagePaneScroll, 1);
}

// The pane counts as covered only when the expanded page belongs to the tab being shown. An
// expanded items page behind the spells tab, or a legend expanded while the stats page is open,
// leaves it visible.
TEST_F(ChatLine, MessagePaneStepsAsideWhileAnExpandedPageCoversTheColumn) {
  struct Case {
    const char* what;
    void (*show)(Application&);
    bool covered;
  };
  const Case cases[] = {
      {"items, expanded", [](Application& a) { a.sidePanel->sidePanelTab = 1; a.sidePanel->inventoryExpanded = true; }, true},
      {"spells, expanded", [](Application& a) { a.sidePanel->sidePanelTab = 2; a.sidePanel->spellsExpanded = true; }, true},
      {"group, expanded", [](Application& a) { a.sidePanel->sidePanelTab = 3; a.groupTab->groupExpanded = true; }, true},
      {"own legend, expanded",
       [](Application& a) { a.sidePanel->sidePanelTab = 0; a.userLook->userLookPage = 2; a.userLook->legendExpanded = true; },
       true},
      {"another player's legend, expanded",
       [](Application& a) {
         a.sidePanel->sidePanelTab = 0;
         a.userLook->lookingAtOtherUser = true;
         a.userLook->otherLookPage = 2;
         a.userLook->legendExpanded = true;
       },
       true},
      {"items, compact", [](Application& a) { a.sidePanel->sidePanelTab = 1; }, false},
      {"expanded items behind the spells page",
       [](Application& a) { a.sidePanel->sidePanelTab = 2; a.sidePanel->inventoryExpanded = true; }, false},
      {"legend expanded on the stats page",
       [](Application& a) { a.sidePanel->sidePanelTab = 0; a.userLook->userLookPage = 1; a.userLook->legendExpanded = true; },
       false},
  };
  for (int i = 0; i < 50; ++i) app().appendMessageLog("m" + std::to_string(i));
  app().chat->chatSplit = 0;
  // This is the fixed screen area of the message pane that is sampled for lit pixels.
  const SDL_Rect pane{1078, 371, 170, 207};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Drawn in the open column first, so that every rectangle is set.
    app().sidePanel->sidePanelTab = -1;
    // Rendering first with no tab open makes every rectangle non-zero, so a zero width after the
    // covered render proves that render cleared it.
    app().renderMessagePane();
    ASSERT_GT(app().chat->messageTrackRect.h, 0);
    ASSERT_GT(app().chat->effectsDividerRect.w, 0);
    ASSERT_GT(app().effectsList->effectsPaneRect.w, 0);

    c.show(app());
    // Clearing to black means that any non-black pixel inside the pane area was drawn by the pane
    // itself.
    SDL_SetRenderDrawColor(app().renderer->get(), 0, 0, 0, 255);
    SDL_RenderClear(app().renderer->get());
    app().renderMessagePane();
    int lit = 0;
    for (int y = pane.y; y < pane.y + pane.h; ++y) {
      // Every other column is sampled to cut down on pixel reads while still catching drawn text.
      for (int x = pane.x; x < pane.x + pane.w; x += 2) {
        const SDL_Rect at{x, y, 1, 1};
        Uint8 px[4] = {};
        SDL_RenderReadPixels(app().renderer->get(), &at, SDL_PIXELFORMAT_RGBA32, px, 4);
        lit += (px[0] | px[1] | px[2]) != 0 ? 1 : 0;
      }
    }
    EXPECT_EQ(lit == 0, c.covered);
    EXPECT_EQ(app().chat->messageTrackRect.w == 0 && app().chat->messageThumbRect.w == 0, c.covered);
    EXPECT_EQ(app().chat->effectsDividerRect.w == 0, c.covered);
    EXPECT_EQ(app().effectsList->effectsPaneRect.w == 0, c.covered);
    // The wheel over the pane scrolls it only where it is shown.
    app().chat->messagePaneScroll = 0;
    app().mouseX = pane.x + 20;
    // Where no track exists, the wheel is aimed near the bottom of the pane area instead.
    app().mouseY = app().chat->messageTrackRect.h > 0 ? app().chat->messageTrackRect.y + 1 : pane.y + pane.h - 10;
    app().handleMessagePaneMouse(test::mouseWheelEvent(1));
    EXPECT_EQ(app().chat->messagePaneScroll, c.covered ? 0 : 1);

    // The expanded and page flags are reset so the next case starts from the compact layout.
    app().sidePanel->inventoryExpanded = app().sidePanel->spellsExpanded = app().groupTab->groupExpanded = false;
    app().userLook->legendExpanded = app().userLook->lookingAtOtherUser = false;
    app().userLook->userLookPage = app().userLook->otherLookPage = 0;
  }
}

// Against the test servers: a typed line goes out as the said-line request
// and comes back into the log and over the player as a bubble.
TEST(ChatFlow, TypedLineComesBackIntoTheLogAndAsABubble) {
  // The test works in a scratch directory, with scene data, a shared key pair and a login server
  // that hands off to the map server's port.
  test::TempDir dir;
  test::ScopedChdir cd{dir.path()};
  test::writeSceneTileData(dir.path());
  test::TestKeyPair keys = test::TestKeyPair::generate();
  test::MapServer map{test::MapServerScript{}, keys};
  test::LoginServerScript script;
  script.acceptAnyLogin = true;
  script.handoffPort = map.port();
  test::LoginServer login{script, keys};
  test::writeClientSettings(dir.path(), "127.0.0.1", login.port(), keys.publicKey);
  StartupHooks hooks;
  // Fast network timing keeps the login, handoff and reply within the test's wait.
  hooks.netTiming = test::fastNetTiming();
  auto app = std::make_unique<Application>(hooks);
  app->metadataCache->metaCacheFile = (dir.path() / "Meta.dat").string();
  // Both the login and the map-server entry must return code 0 before any chat is typed.
  ASSERT_EQ(app->session->login("127.0.0.1", login.port(), config::kClientVersion, "Tester", "secret").code, 0);
  ASSERT_EQ(app->session->enterMapServer("Tester").code, 0);
  app->screenState = kScreenInGame;

  app->handleEvent(keyDownEvent(SDL_SCANCODE_RETURN));
  app->handleEvent(textInputEvent("Hi all"));
  app->handleEvent(keyDownEvent(SDL_SCANCODE_RETURN));
  EXPECT_FALSE(app->chat->textEntryActive);
  // The typed line must reach the map server as one request of type 0x0E, and its body is compared
  // byte for byte.
  ASSERT_TRUE(map.waitForRequests(0x0E, 1));
  const test::Bytes expected{0, 6, 'H', 'i', ' ', 'a', 'l', 'l', 0};
  EXPECT_EQ(map.requestsWith(0x0E).front().body(), expected);

  // The client is advanced one 1/60 s frame at a time until the server's reply has been filed into
  // the chat log.
  ASSERT_TRUE(test::eventually([&] {
    app->update(1.0 / 60.0);
    return !app->chat->chatLog.empty();
  }));
  // The echoed line comes back with the speaker's colon spacing doubled, and a bubble keyed by
  // 4242 appears.
  EXPECT_EQ(app->chat->chatLog.back().text, "Tester:  Hi all");
  EXPECT_EQ(app->actors->speechBubbles.count(4242), 1u);
  // Drawing one frame with the log and the bubble in place exercises the full game render path.
  app->renderer->clear();
  app->renderGame();
}

}  // namespace
}  // namespace tavrin::core
