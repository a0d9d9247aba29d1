// Window kit pieces, the notice box, the throw confirmation and the link
// dialog on a started application (headless).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/net/game_session.h"
#include "client/windows/confirmations.h"
#include "client/windows/confirmations_state.h"
#include "client/windows/link_dialog.h"
#include "client/windows/notice_box.h"
#include "client/windows/window_kit.h"
#include "tests/support/client/app_harness.h"
#include "tests/support/legacy/dat_writer.h"
#include "tests/support/legacy/palette_writer.h"
#include "tests/support/legacy/sprite_writer.h"

namespace tavrin::core {
namespace {

using test::keyDownEvent;
using test::mouseDownEvent;

TEST(LinkCheck, OpenableUrls) {
  struct Case {
    std::string url;
    bool ok;
  };
  const Case cases[] = {
      {"https://example.org/x", true},
      {"HTTP://EXAMPLE.ORG", true},
      {"hTtPs://a", true},
      {"https://", false},
      {"http://", false},
      {"ftp://example.org", false},
      {"https://exa mple.org", false},
      {"https://example.org/\x7f", false},
      {"https://example.org/\t", false},
      {"", false},
      {"https://" + std::string(2040, 'a'), true},   // 2048 bytes
      {"https://" + std::string(2041, 'a'), false},  // 2049 bytes
      {"javascript:alert(1)", false},
  };
  for (const Case& c : cases) EXPECT_EQ(isOpenableUrl(c.url), c.ok) << c.url.substr(0, 40);
}

// Centring a 200-wide window in a 1048-wide view gives x 424.
TEST(WindowKit, PlacementListsAndFocus) {
  WindowPlacement w;
  placeWindow(w, 200, 100, centredInViewX(200), centredInViewY(100));
  EXPECT_EQ(w.x, (1048 - 200) / 2);
  EXPECT_TRUE(w.positioned);
  // Grabbed 10 pixels in from its left edge and 5 down from its top, the window dragged to (1275,
  // -40) would reach x 1265, y -45. placeWindow pulls it back to x 1080, which puts the right edge
  // at 1280, and to y 0.
  beginWindowDrag(w, w.x + 10, w.y + 5);
  EXPECT_TRUE(dragWindow(w, 1275, -40));
  placeWindow(w, 200, 100, 0, 0);  // pulled back onto the canvas
  EXPECT_EQ(w.x, 1080);
  EXPECT_EQ(w.y, 0);
  // Ending an active drag reports true; after it, motion no longer moves the window.
  EXPECT_TRUE(endWindowDrag(w));
  EXPECT_FALSE(dragWindow(w, 5, 5));
  placeWindow(w, 1400, 800, 0, 0);  // larger than the canvas: at 0
  EXPECT_EQ(w.x, 0);
  EXPECT_EQ(w.y, 0);

  // stepListSelection wraps at both ends: 3 + 1 gives 0 and 0 - 1 gives 3 of four rows. With no
  // rows it gives -1.
  EXPECT_EQ(stepListSelection(-1, -1, 4), 3);
  EXPECT_EQ(stepListSelection(-1, 1, 4), 0);
  EXPECT_EQ(stepListSelection(3, 1, 4), 0);
  EXPECT_EQ(stepListSelection(0, -1, 4), 3);
  EXPECT_EQ(stepListSelection(0, 1, 0), -1);
  // Ten rows with four shown allow first rows 0 to 6, so 9 becomes 6 and -2 becomes 0.
  EXPECT_EQ(clampFirstRow(9, 10, 4), 6);
  EXPECT_EQ(clampFirstRow(-2, 3, 4), 0);
  // A step keeps the selection in view: 10 rows, 4 shown.
  struct Step {
    const char* what;
    int selection, first, step, count, visible;
    int wantSelection, wantFirst;
  };
  const Step steps[] = {
      {"down inside the view", 1, 0, 1, 10, 4, 2, 0},
      {"down past the last shown row", 3, 0, 1, 10, 4, 4, 1},
      {"up past the first shown row", 5, 5, -1, 10, 4, 4, 4},
      {"wrap to the end", 9, 6, 1, 10, 4, 0, 0},
      {"wrap to the start from the top", 0, 0, -1, 10, 4, 9, 6},
      {"no selection, backward", -1, 0, -1, 10, 4, 9, 6},
      {"no rows shown counts as one", 2, 0, 1, 10, 0, 3, 3},
      {"an empty list changes nothing", 2, 1, 1, 0, 4, 2, 1},
  };
  for (const Step& c : steps) {
    int selection = c.selection;
    int first = c.first;
    stepSelectionInView(selection, first, c.step, c.count, c.visible);
    EXPECT_EQ(selection, c.wantSelection) << c.what;
    EXPECT_EQ(first, c.wantFirst) << c.what;
  }

  FocusRing ring;
  // The third field 0 marks the second button disabled; currentId 2 points at that button.
  ring.entries[0] = {0, 1, 1};
  ring.entries[1] = {0, 2, 0};  // disabled
  ring.count = 2;
  ring.currentGroup = 0;
  ring.currentId = 2;
  dropStaleFocus(ring);  // a focused button that became disabled loses it
  EXPECT_EQ(ring.currentId, kNoFocusId);
  ring.currentId = 1;
  dropStaleFocus(ring);
  EXPECT_EQ(ring.currentId, 1);
  EXPECT_TRUE(focusOnButton(ring));

  // The keys of a window with a ring of two enabled buttons.
  struct Key {
    const char* what;
    SDL_Scancode code;
    bool focused;  // a button has the focus before the key
    FocusKey want;
    bool focusedAfter;
  };
  const Key keys[] = {
      {"Escape drops the focus", SDL_SCANCODE_ESCAPE, true, FocusKey::Used, false},
      {"Escape without focus closes", SDL_SCANCODE_ESCAPE, false, FocusKey::Close, false},
      {"Tab takes the focus", SDL_SCANCODE_TAB, false, FocusKey::Used, true},
      {"Return presses", SDL_SCANCODE_RETURN, true, FocusKey::Press, true},
      {"keypad Enter presses", SDL_SCANCODE_KP_ENTER, true, FocusKey::Press, true},
      {"Space presses", SDL_SCANCODE_SPACE, true, FocusKey::Press, true},
      {"Return without focus is not taken", SDL_SCANCODE_RETURN, false, FocusKey::None, false},
      {"another key is not taken", SDL_SCANCODE_A, true, FocusKey::None, true},
  };
  // Each key starts from a fresh ring of two enabled buttons, with button 0 focused or nothing
  // focused.
  for (const Key& k : keys) {
    FocusRing keyRing;
    keyRing.entries[0] = {0, 0, 1};
    keyRing.entries[1] = {0, 1, 1};
    keyRing.count = 2;
    keyRing.currentGroup = 0;
    keyRing.currentId = k.focused ? 0 : kNoFocusId;
    const SDL_Event e = test::keyDownEvent(k.code);
    EXPECT_EQ(focusRingKey(keyRing, e.key), k.want) << k.what;
    EXPECT_EQ(focusOnButton(keyRing), k.focusedAfter) << k.what;
  }
}

// The fixture starts the application and switches it to the in-game screen; send passes each event
// straight to handleEvent.
class Windows : public ::testing::Test {
 protected:
  void SetUp() override {
    harness.start();
    app().screenState = kScreenInGame;
  }
  Application& app() { return harness.app(); }
  void send(const SDL_Event& e) { app().handleEvent(e); }

  test::AppHarness harness;
};

// Digits, including keypad digits, are added while the text is below the limit of 3. A full field
// still reports the key as handled, and Backspace on empty text is handled too. Letters and Return
// are not taken, so the caller can use them.
TEST(WindowKit, DigitEntryKeys) {
  std::string text = "12";
  EXPECT_TRUE(editDigitText(text, SDL_SCANCODE_3, 3));
  EXPECT_EQ(text, "123");
  EXPECT_TRUE(editDigitText(text, SDL_SCANCODE_KP_4, 3));  // full: handled, nothing added
  EXPECT_EQ(text, "123");
  EXPECT_TRUE(editDigitText(text, SDL_SCANCODE_BACKSPACE, 3));
  EXPECT_EQ(text, "12");
  EXPECT_FALSE(editDigitText(text, SDL_SCANCODE_A, 3));
  EXPECT_FALSE(editDigitText(text, SDL_SCANCODE_RETURN, 3));
  EXPECT_EQ(text, "12");
  std::string empty;
  EXPECT_TRUE(editDigitText(empty, SDL_SCANCODE_BACKSPACE, 3));
  EXPECT_TRUE(empty.empty());
  EXPECT_TRUE(isReturnKey(SDL_SCANCODE_KP_ENTER));
  EXPECT_FALSE(isReturnKey(SDL_SCANCODE_SPACE));
}

// The <b> tags mark a line bold and are removed from its text. The empty paragraph between "First"
// and "Third" gives no line, so two lines remain. Without a font the whole text is one line, and
// empty text gives none.
TEST_F(Windows, StyledLinesSkipEmptyParagraphs) {
  const resource::Font* font = app().uiFont.get();
  ASSERT_NE(font, nullptr);
  const auto lines = wrapStyledLines(font, "<b>First</b>\n\nThird", 300);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_TRUE(lines[0].bold);
  EXPECT_EQ(lines[0].text, "First");
  EXPECT_FALSE(lines[1].bold);
  EXPECT_EQ(wrapStyledLines(nullptr, "whole text", 10).size(), 1u);
  EXPECT_TRUE(wrapStyledLines(nullptr, "", 10).empty());
}

TEST_F(Windows, StyledParagraphsKeepEmptyOnesAsEmptyLines) {
  const resource::Font* font = app().uiFont.get();
  ASSERT_NE(font, nullptr);
  // The empty paragraph stays as an empty line, and the trailing break adds a fourth, empty line.
  const auto lines = wrapStyledParagraphs(font, "<b>First</b>\n\nThird\n", 300);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_TRUE(lines[0].bold);
  EXPECT_EQ(lines[0].text, "First");
  EXPECT_TRUE(lines[1].text.empty());
  EXPECT_FALSE(lines[1].bold);
  EXPECT_EQ(lines[2].text, "Third");
  EXPECT_TRUE(lines[3].text.empty());
  // Without a font each paragraph is one line, however long.
  const auto plain = wrapStyledParagraphs(nullptr, "a long first paragraph\n\nb", 10);
  ASSERT_EQ(plain.size(), 3u);
  EXPECT_EQ(plain[0].text, "a long first paragraph");
  EXPECT_TRUE(plain[1].text.empty());
  EXPECT_EQ(plain[2].text, "b");
}

// updateNotices moves every pending notice out of the session and shows the first. render lays out
// the box, which okRect needs before it can be clicked.
TEST_F(Windows, NoticesShowOneAtATime) {
  app().session->notices = {"First notice.", "Second notice."};
  app().updateNotices();
  EXPECT_TRUE(app().session->notices.empty());
  ASSERT_TRUE(app().confirmations->noticeBoxOpen);
  EXPECT_EQ(app().noticeBox->text, "First notice.");
  app().render();
  EXPECT_GT(app().noticeBox->okRect.w, 0);

  // Keys go to the box first; OK by click shows the next one.
  send(keyDownEvent(SDL_SCANCODE_A));
  EXPECT_EQ(app().noticeBox->text, "First notice.");
  const SDL_Rect ok = app().noticeBox->okRect;
  send(mouseDownEvent(ok.x + 5, ok.y + 5));
  EXPECT_EQ(app().noticeBox->text, "Second notice.");
  send(keyDownEvent(SDL_SCANCODE_RETURN));
  EXPECT_FALSE(app().confirmations->noticeBoxOpen);
  EXPECT_EQ(app().noticeBox->text, "");
}

// An empty notice still gets the 114-pixel minimum width and one line, with no scrollbar.
TEST_F(Windows, EmptyAndLongNotices) {
  app().confirmations->noticeQueue = {""};
  app().showNextNotice();
  app().render();
  EXPECT_EQ(app().noticeBox->boxRect.w, 114);  // minimum width
  EXPECT_EQ(app().noticeBox->lineCount, 1);
  EXPECT_EQ(app().noticeBox->trackRect.w, 0);

  std::string longText;
  for (int i = 0; i < 30; ++i) longText += "Line " + std::to_string(i) + "\n";
  app().confirmations->noticeQueue = {longText};
  app().showNextNotice();
  app().render();
  EXPECT_EQ(app().noticeBox->lineCount, 30);
  EXPECT_EQ(app().noticeBox->visibleLines, 22);
  EXPECT_GT(app().noticeBox->trackRect.w, 0);  // plain scrollbar without art
  // Thirty lines with 22 shown make 30 - 22 = 8 the last first line.
  send(keyDownEvent(SDL_SCANCODE_END));
  EXPECT_EQ(app().noticeBox->firstLine, 8);
  send(keyDownEvent(SDL_SCANCODE_PAGEUP));
  EXPECT_EQ(app().noticeBox->firstLine, 0);
  // The wheel scrolls the box only while the mouse is over it, so the position is set first. A
  // wheel of -3 moves down three lines.
  app().mouseX = app().noticeBox->boxRect.x + 5;
  app().mouseY = app().noticeBox->boxRect.y + 5;
  send(test::mouseWheelEvent(-3));
  EXPECT_EQ(app().noticeBox->firstLine, 3);

  // Dragging the box by its frame moves it.
  const SDL_Rect box = app().noticeBox->boxRect;
  send(mouseDownEvent(box.x + 2, box.y + 2));
  send(test::mouseMotionEvent(box.x + 12, box.y + 22));
  send(test::mouseUpEvent(box.x + 12, box.y + 22));
  app().render();
  EXPECT_EQ(app().noticeBox->boxRect.x, box.x + 10);
  EXPECT_EQ(app().noticeBox->boxRect.y, box.y + 20);
}

// A changed throwPromptCounter makes updateThrowPrompt read throwPromptValue. The slot opens the
// confirmation, and N declines it and resets the slot to 0.
TEST_F(Windows, ThrowPromptOpensAndAnswers) {
  net::GameSession& s = *app().session;
  s.throwPromptValue = 4;
  ++s.throwPromptCounter;
  app().updateThrowPrompt();
  ASSERT_TRUE(app().throwConfirm->open);
  EXPECT_EQ(app().throwConfirm->slot, 4);
  app().render();
  send(keyDownEvent(SDL_SCANCODE_N));
  EXPECT_FALSE(app().throwConfirm->open);
  EXPECT_EQ(app().throwConfirm->slot, 0);

  // A prompt of 0 closes an open confirmation without a request.
  ++s.throwPromptCounter;
  s.throwPromptValue = 2;
  app().updateThrowPrompt();
  ASSERT_TRUE(app().throwConfirm->open);
  s.throwPromptValue = 0;
  ++s.throwPromptCounter;
  app().updateThrowPrompt();
  EXPECT_FALSE(app().throwConfirm->open);

  // A prompt taken over by a session reset does not open afterwards.
  s.throwPromptValue = 3;
  // The counter is raised before resetSession, and the prompt is gone by the next update.
  ++s.throwPromptCounter;
  app().resetSession();
  app().updateThrowPrompt();
  EXPECT_FALSE(app().throwConfirm->open);
}

TEST_F(Windows, LinkDialogOpensOnlyOnPressAndAfterTheCheck) {
  std::vector<std::string> opened;
  int answer = -1;
  // The opener's return value decides the result: -1 counts as a failure, and 0 lets the dialog
  // close.
  app().confirmations->urlOpener = [&](const char* url) {
    opened.emplace_back(url);
    return answer;
  };
  net::GameSession& s = *app().session;
  s.webLink.url = "https://example.org/page";
  s.webLink.valid = true;
  ++s.webLinkCounter;
  app().updateLinkDialog();
  ASSERT_TRUE(app().linkDialog->open);
  EXPECT_TRUE(opened.empty());  // nothing opens by itself
  app().render();
  const SDL_Rect openRect = app().linkDialog->openRect;
  ASSERT_GT(openRect.w, 0);

  send(mouseDownEvent(openRect.x + 3, openRect.y + 3));
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], "https://example.org/page");
  EXPECT_TRUE(app().linkDialog->openFailed);  // the opener failed: stays open
  EXPECT_TRUE(app().linkDialog->open);
  answer = 0;
  app().render();
  send(mouseDownEvent(app().linkDialog->openRect.x + 3, app().linkDialog->openRect.y + 3));
  EXPECT_FALSE(app().linkDialog->open);

  // A link that fails the check has no Open button and never reaches the opener.
  s.webLink.url = "file:///etc/passwd";
  s.webLink.valid = false;
  ++s.webLinkCounter;
  app().updateLinkDialog();
  app().render();
  EXPECT_EQ(app().linkDialog->openRect.w, 0);
  // The press lands where the Open button of a valid link sits. The opener's count stays at the
  // two earlier presses, and the dialog stays open until Escape closes it.
  send(mouseDownEvent(app().linkDialog->dialogRect.x + 680 - 336 + 5, app().linkDialog->dialogRect.y +
                                                                          app().linkDialog->dialogRect.h - 60));
  EXPECT_EQ(opened.size(), 2u);
  EXPECT_TRUE(app().linkDialog->open);
  send(keyDownEvent(SDL_SCANCODE_ESCAPE));
  EXPECT_FALSE(app().linkDialog->open);

  // A URL wrapping to more than four lines shows four, the last ending "...".
  s.webLink.url = "https://" + std::string(1200, 'w');
  s.webLink.valid = true;
  ++s.webLinkCounter;
  app().updateLinkDialog();
  app().render();
  ASSERT_EQ(app().linkDialog->urlLines.size(), 4u);
  EXPECT_EQ(app().linkDialog->urlLines[3].substr(app().linkDialog->urlLines[3].size() - 3), "...");
}

TEST(WindowArt, ButtonFramesLoadFromTheUiArchives) {
  test::AppHarness harness;
  // The archive's sprite has 60 frames, each 4 by 3 pixels of palette index 5, with a three-entry
  // ramp palette.
  std::vector<std::uint8_t> indices(12, 5);
  std::vector<test::EpfFrameSpec> frames;
  for (int i = 0; i < 60; ++i) frames.push_back(test::epfFrame(0, 0, 4, 3, indices));
  const auto sprite = test::makeEpfSprite(frames);
  const auto palette = test::makePaletteFile(test::rampPalette(3));
  test::writeDatArchiveFile((harness.root() / "assets/data/bint0.dat").string(),
                            {{"butt001.epf", sprite}, {"butt001.pal", palette}});
  Application& app = harness.start();
  Texture* t = loadButtonFrameTexture(app, "npcbtn_ok_0", 56);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->width(), 4);
  // A second load with the same name and frame returns the same cached texture pointer.
  EXPECT_EQ(loadButtonFrameTexture(app, "npcbtn_ok_0", 56), t);  // the same cached texture
  EXPECT_EQ(loadButtonFrameTexture(app, "missing", 99), nullptr);
  // Set 0 starts with frame 56, the texture already loaded. Set 1 needs frame 88, beyond the 60
  // frames written, so its first state is null.
  const ButtonArt art = loadNpcButtonArt(app, 0);
  EXPECT_EQ(art.states[0], t);
  EXPECT_NE(art.states[3], nullptr);
  EXPECT_EQ(loadNpcButtonArt(app, 1).states[0], nullptr);  // frame 88 is missing
}

}  // namespace
}  // namespace tavrin::core
