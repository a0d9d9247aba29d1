// Keys and mouse of one-line and multi-line text fields, on a started
// application (headless).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/hud/login_screens_state.h"
#include "client/hud/text_edit.h"
#include "client/hud/text_edit_state.h"
#include "tests/support/client/app_harness.h"

namespace tavrin::core {
namespace {

using test::keyDownEvent;

class TextFieldKeys : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    harness = new test::AppHarness();
    harness->start();
  }
  static void TearDownTestSuite() {
    delete harness;
    harness = nullptr;
  }
  void SetUp() override {
    app().loginScreens->caretVisible = false;
    app().loginScreens->caretBlinkTimer = 0.3;
    app().textEdit->caretBlinkClock = 0.7;
    SDL_SetClipboardText("");
  }
  static Application& app() { return harness->app(); }
  bool fieldKey(std::string& text, TextCaret& caret, SDL_Scancode key, Uint16 mod = KMOD_NONE,
                bool copyAllowed = true, std::size_t maxBytes = 64) {
    return app().handleTextFieldKey(keyDownEvent(key, mod), text, caret, maxBytes, copyAllowed);
  }
  bool areaKey(std::string& text, WrappedText& w, SDL_Scancode key, Uint16 mod = KMOD_NONE,
               std::size_t maxBytes = 4000) {
    return app().handleTextAreaKey(keyDownEvent(key, mod), text, w, maxBytes);
  }
  static std::string clipboard() {
    char* raw = SDL_GetClipboardText();
    std::string s = raw ? raw : "";
    SDL_free(raw);
    return s;
  }

  static test::AppHarness* harness;
};
test::AppHarness* TextFieldKeys::harness = nullptr;

// "é" is two bytes, "€" three.
const std::string kWord = "a\xC3\xA9" "b\xE2\x82\xAC";  // a é b €: 7 bytes

TEST_F(TextFieldKeys, OneLineMovesAndErasesTable) {
  struct Case {
    const char* name;
    TextCaret start;
    SDL_Scancode key;
    Uint16 mod;
    std::string text;
    std::uint64_t caret;
    std::uint64_t anchor;
  };
  const Case cases[] = {
      {"left over é", {3, kNoAnchor}, SDL_SCANCODE_LEFT, KMOD_NONE, kWord, 1, kNoAnchor},
      {"right over €", {4, kNoAnchor}, SDL_SCANCODE_RIGHT, KMOD_NONE, kWord, 7, kNoAnchor},
      {"shift left starts a selection", {3, kNoAnchor}, SDL_SCANCODE_LEFT, KMOD_LSHIFT, kWord, 1, 3},
      {"shift home keeps the anchor", {7, 4}, SDL_SCANCODE_HOME, KMOD_RSHIFT, kWord, 0, 4},
      {"end drops the selection", {0, 4}, SDL_SCANCODE_END, KMOD_NONE, kWord, 7, kNoAnchor},
      {"right collapses to the upper end", {1, 4}, SDL_SCANCODE_RIGHT, KMOD_NONE, kWord, 4, kNoAnchor},
      {"left collapses to the lower end", {4, 1}, SDL_SCANCODE_LEFT, KMOD_NONE, kWord, 1, kNoAnchor},
      {"backspace erases both bytes of é", {3, kNoAnchor}, SDL_SCANCODE_BACKSPACE, KMOD_NONE,
       "ab\xE2\x82\xAC", 1, kNoAnchor},
      {"backspace at 0 erases nothing", {0, kNoAnchor}, SDL_SCANCODE_BACKSPACE, KMOD_NONE, kWord, 0, kNoAnchor},
      {"delete erases the € at the caret", {4, kNoAnchor}, SDL_SCANCODE_DELETE, KMOD_NONE,
       "a\xC3\xA9" "b", 4, kNoAnchor},
      {"delete at the end erases nothing", {7, kNoAnchor}, SDL_SCANCODE_DELETE, KMOD_NONE, kWord, 7, kNoAnchor},
      {"backspace deletes a selection", {4, 1}, SDL_SCANCODE_BACKSPACE, KMOD_NONE, "a\xE2\x82\xAC", 1, kNoAnchor},
      {"a caret inside é snaps before backspace", {2, kNoAnchor}, SDL_SCANCODE_BACKSPACE, KMOD_NONE,
       "\xC3\xA9" "b\xE2\x82\xAC", 0, kNoAnchor},
  };
  for (const Case& c : cases) {
    std::string text = kWord;
    TextCaret caret = c.start;
    EXPECT_TRUE(fieldKey(text, caret, c.key, c.mod)) << c.name;
    EXPECT_EQ(text, c.text) << c.name;
    EXPECT_EQ(caret.caret, c.caret) << c.name;
    EXPECT_EQ(caret.anchor, c.anchor) << c.name;
  }
  EXPECT_TRUE(app().loginScreens->caretVisible);  // consumed keys restart the blink
  EXPECT_EQ(app().loginScreens->caretBlinkTimer, 0.0);
}

TEST_F(TextFieldKeys, OneLineLeavesOtherKeysToTheCaller) {
  std::string text = "abc";
  TextCaret caret{1, kNoAnchor};
  for (SDL_Scancode key : {SDL_SCANCODE_RETURN, SDL_SCANCODE_TAB, SDL_SCANCODE_UP, SDL_SCANCODE_DOWN,
                           SDL_SCANCODE_ESCAPE, SDL_SCANCODE_Q}) {
    EXPECT_FALSE(fieldKey(text, caret, key)) << key;
  }
  SDL_Event up = keyDownEvent(SDL_SCANCODE_LEFT);
  up.type = SDL_KEYUP;
  EXPECT_FALSE(app().handleTextFieldKey(up, text, caret, 64, true));
  EXPECT_EQ(caret.caret, 1u);
  EXPECT_FALSE(app().loginScreens->caretVisible);  // nothing consumed, no restart
}

TEST_F(TextFieldKeys, OneLineClipboardFollowsCopyAllowed) {
  std::string text = "secret";
  TextCaret caret{0, kNoAnchor};
  EXPECT_TRUE(fieldKey(text, caret, SDL_SCANCODE_A, KMOD_LCTRL, false));
  EXPECT_EQ(caret.anchor, 0u);
  EXPECT_EQ(caret.caret, 6u);
  app().loginScreens->caretVisible = false;

  // Copy and cut are consumed but take nothing out of a password field.
  EXPECT_TRUE(fieldKey(text, caret, SDL_SCANCODE_C, KMOD_LCTRL, false));
  EXPECT_TRUE(fieldKey(text, caret, SDL_SCANCODE_X, KMOD_RCTRL, false));
  EXPECT_EQ(text, "secret");
  EXPECT_EQ(clipboard(), "");
  EXPECT_FALSE(app().loginScreens->caretVisible);

  // Paste works there: it replaces the selection.
  SDL_SetClipboardText("pa\r\nss\tword");
  EXPECT_TRUE(fieldKey(text, caret, SDL_SCANCODE_V, KMOD_LCTRL, false));
  EXPECT_EQ(text, "password");
  EXPECT_EQ(caret.caret, 8u);
  EXPECT_TRUE(app().loginScreens->caretVisible);

  // With copying allowed, Ctrl+X moves the selection to the clipboard.
  std::string id = "player one";
  TextCaret idCaret{6, 10};
  EXPECT_TRUE(fieldKey(id, idCaret, SDL_SCANCODE_X, KMOD_LCTRL, true));
  EXPECT_EQ(clipboard(), " one");
  EXPECT_EQ(id, "player");
  EXPECT_EQ(idCaret.caret, 6u);
  EXPECT_EQ(idCaret.anchor, kNoAnchor);

  // Any other Ctrl key is consumed without effect; paste respects the limit.
  EXPECT_TRUE(fieldKey(id, idCaret, SDL_SCANCODE_Q, KMOD_LCTRL));
  SDL_SetClipboardText("\xE2\x82\xAC\xE2\x82\xAC");
  EXPECT_TRUE(fieldKey(id, idCaret, SDL_SCANCODE_V, KMOD_LCTRL, true, 10));
  EXPECT_EQ(id, "player\xE2\x82\xAC");  // one whole € fits, the second does not
}

TEST_F(TextFieldKeys, TypingAfterShiftHomeAtZeroLeavesNoSelection) {
  std::string text = "xyz";
  TextCaret caret{0, kNoAnchor};
  EXPECT_TRUE(fieldKey(text, caret, SDL_SCANCODE_HOME, KMOD_LSHIFT));
  EXPECT_EQ(caret.anchor, 0u);
  insertFieldText(text, caret, "a", 64);
  EXPECT_EQ(text, "axyz");
  EXPECT_EQ(caret.caret, 1u);
  EXPECT_EQ(caret.anchor, kNoAnchor);
}

// A multi-line field wrapped by hand: one character per pixel.
WrappedText wrappedFor(const std::string& text, int width) {
  WrappedText w;
  updateWrappedText(text, w, [](const std::string& s) { return static_cast<int>(s.size()); },
                    static_cast<std::uint32_t>(width));
  w.visibleLines = 3;
  w.lineHeight = 10;
  w.textRect = {100, 200, width, 30};
  return w;
}

TEST_F(TextFieldKeys, AreaVerticalMovesKeepTheColumn) {
  const std::string text = "0123456789\nabc\nABCDEFGHIJ\nxy";
  std::string edited = text;
  WrappedText w = wrappedFor(edited, 100);
  ASSERT_EQ(w.lines.size(), 4u);
  w.caret = 7;
  EXPECT_TRUE(areaKey(edited, w, SDL_SCANCODE_DOWN));
  EXPECT_EQ(w.caret, 14u);  // end of "abc"
  EXPECT_TRUE(w.columnValid);
  EXPECT_EQ(w.column, 7u);
  EXPECT_TRUE(areaKey(edited, w, SDL_SCANCODE_DOWN));
  EXPECT_EQ(w.caret, 15u + 7u);  // column 7 again
  EXPECT_TRUE(areaKey(edited, w, SDL_SCANCODE_DOWN, KMOD_LSHIFT));
  EXPECT_EQ(w.caret, 28u);  // end of "xy", selection from 22
  EXPECT_EQ(w.anchor, 22u);
  EXPECT_TRUE(areaKey(edited, w, SDL_SCANCODE_DOWN));  // last line: stays
  EXPECT_EQ(w.caret, 28u);
  EXPECT_EQ(w.anchor, kNoAnchor);

  // PageUp with 3 visible lines moves 2; with 1 or 2 it moves 1.
  w.caret = 28;
  w.columnValid = false;
  EXPECT_TRUE(areaKey(edited, w, SDL_SCANCODE_PAGEUP));
  EXPECT_EQ(w.caret, 13u);  // line 1, column 2
  for (int visible : {1, 2}) {
    w.visibleLines = visible;
    w.caret = 0;
    w.columnValid = false;
    EXPECT_TRUE(areaKey(edited, w, SDL_SCANCODE_PAGEDOWN));
    EXPECT_EQ(w.caret, 11u) << visible;
  }

  // Home and End work on the current line; Ctrl+Home and Ctrl+End on the text.
  w.caret = 17;
  EXPECT_TRUE(areaKey(edited, w, SDL_SCANCODE_HOME));
  EXPECT_EQ(w.caret, 15u);
  EXPECT_TRUE(areaKey(edited, w, SDL_SCANCODE_END));
  EXPECT_EQ(w.caret, 25u);
  EXPECT_TRUE(areaKey(edited, w, SDL_SCANCODE_END, KMOD_LCTRL));
  EXPECT_EQ(w.caret, edited.size());
  EXPECT_TRUE(areaKey(edited, w, SDL_SCANCODE_HOME, KMOD_LCTRL | KMOD_LSHIFT));
  EXPECT_EQ(w.caret, 0u);
  EXPECT_EQ(w.anchor, edited.size());
  EXPECT_EQ(edited, text);
}

TEST_F(TextFieldKeys, AreaEditsCountVersionsAndBlink) {
  std::string text = "ab";
  WrappedText w = wrappedFor(text, 100);
  w.caret = 1;
  EXPECT_TRUE(areaKey(text, w, SDL_SCANCODE_RETURN));
  EXPECT_EQ(text, "a\nb");
  EXPECT_EQ(w.textVersion, 2u);
  EXPECT_EQ(app().textEdit->caretBlinkClock, 0.0);

  EXPECT_TRUE(areaKey(text, w, SDL_SCANCODE_BACKSPACE));
  EXPECT_EQ(text, "ab");
  EXPECT_EQ(w.textVersion, 3u);

  w.caret = 2;
  w.anchor = 1;
  EXPECT_TRUE(areaKey(text, w, SDL_SCANCODE_DELETE));  // the selection
  EXPECT_EQ(text, "a");
  EXPECT_EQ(w.textVersion, 4u);
  EXPECT_TRUE(areaKey(text, w, SDL_SCANCODE_DELETE));  // at the end: nothing
  EXPECT_EQ(w.textVersion, 4u);

  // Pasting keeps the newline and turns the TAB into a space.
  SDL_SetClipboardText("x\r\ny\tz");
  app().textEdit->caretBlinkClock = 0.7;
  EXPECT_TRUE(areaKey(text, w, SDL_SCANCODE_V, KMOD_LCTRL));
  EXPECT_EQ(text, "ax\ny z");
  EXPECT_EQ(app().textEdit->caretBlinkClock, 0.0);

  // Ctrl+C, an empty clipboard and unknown Ctrl keys leave the blink alone.
  app().textEdit->caretBlinkClock = 0.7;
  w.anchor = 0;
  w.caret = 2;
  EXPECT_TRUE(areaKey(text, w, SDL_SCANCODE_C, KMOD_LCTRL));
  EXPECT_EQ(clipboard(), "ax");
  SDL_SetClipboardText("");
  EXPECT_TRUE(areaKey(text, w, SDL_SCANCODE_V, KMOD_LCTRL));
  EXPECT_TRUE(areaKey(text, w, SDL_SCANCODE_Q, KMOD_LCTRL));
  EXPECT_EQ(app().textEdit->caretBlinkClock, 0.7);
  EXPECT_FALSE(areaKey(text, w, SDL_SCANCODE_F1));

  // Vertical moves without lines are consumed and do nothing.
  WrappedText empty;
  EXPECT_TRUE(areaKey(text, empty, SDL_SCANCODE_DOWN));
  EXPECT_EQ(empty.caret, 0u);
  EXPECT_EQ(app().textEdit->caretBlinkClock, 0.7);
}

TEST_F(TextFieldKeys, AreaMousePlacesDragsAndSelectsWords) {
  std::string text = "hello world\n\nfoo_bar, baz";
  WrappedText w = wrappedFor(text, 100);
  ASSERT_EQ(w.lines.size(), 3u);
  // The clock stands still: presses are as close in time as a test wants.
  const std::uint32_t ticks = 100000;
  app().textEdit->textClickTicks = [&] { return ticks; };
  app().textEdit->lastTextClickTicks = ticks - 5000;

  // Outside the box: not consumed.
  EXPECT_FALSE(app().handleTextAreaMouse(test::mouseDownEvent(50, 205), text, w, nullptr));
  const WidthMeasurer perByte = [](const std::string& s) { return static_cast<int>(s.size()); };

  // Press on line 0 at x 3: caret 3, dragging; drag to line 2 x 4.
  EXPECT_TRUE(app().handleTextAreaMouse(test::mouseDownEvent(103, 201), text, w, perByte));
  EXPECT_EQ(w.caret, 3u);
  EXPECT_TRUE(w.dragging);
  EXPECT_TRUE(app().handleTextAreaMouse(test::mouseMotionEvent(104, 225), text, w, perByte));
  EXPECT_EQ(w.anchor, 3u);
  EXPECT_EQ(w.caret, 17u);
  // A drag below the box uses the last visible row.
  EXPECT_TRUE(app().handleTextAreaMouse(test::mouseMotionEvent(102, 900), text, w, perByte));
  EXPECT_EQ(w.caret, 15u);
  EXPECT_TRUE(app().handleTextAreaMouse(test::mouseUpEvent(102, 900), text, w, perByte));
  EXPECT_FALSE(app().handleTextAreaMouse(test::mouseUpEvent(102, 900), text, w, perByte));
  EXPECT_FALSE(app().handleTextAreaMouse(test::mouseMotionEvent(102, 210), text, w, perByte));

  // A double click on "foo_bar" selects it, stopping at the comma.
  app().textEdit->lastTextClickTicks = ticks - 5000;
  EXPECT_TRUE(app().handleTextAreaMouse(test::mouseDownEvent(102, 222), text, w, perByte));
  EXPECT_TRUE(app().handleTextAreaMouse(test::mouseDownEvent(104, 224), text, w, perByte));
  EXPECT_EQ(w.anchor, 13u);
  EXPECT_EQ(w.caret, 20u);
  EXPECT_FALSE(w.dragging);

  // A double click on the empty line selects nothing.
  app().textEdit->lastTextClickTicks = ticks - 5000;
  app().handleTextAreaMouse(test::mouseDownEvent(101, 212), text, w, perByte);
  app().handleTextAreaMouse(test::mouseDownEvent(101, 212), text, w, perByte);
  EXPECT_EQ(w.caret, 12u);
  EXPECT_EQ(w.anchor, 12u);
  EXPECT_FALSE(hasSelection(text, w.caret, w.anchor));

  // Presses far apart are two single clicks.
  app().textEdit->lastTextClickTicks = ticks - 5000;
  app().handleTextAreaMouse(test::mouseDownEvent(101, 202), text, w, perByte);
  app().handleTextAreaMouse(test::mouseDownEvent(109, 202), text, w, perByte);
  EXPECT_EQ(w.caret, 9u);
  EXPECT_EQ(w.anchor, kNoAnchor);
}

}  // namespace
}  // namespace tavrin::core
