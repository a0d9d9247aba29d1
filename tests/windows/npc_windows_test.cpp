// The NPC dialog, the merchant window and the paper popup on a started
// application (headless, no interface art: every window draws with the
// plain plate and buttons).
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <string>
#include <vector>

#include "client/net/game_session.h"
#include "client/net/window_records.h"
#include "client/render/renderer.h"
#include "client/shell/application.h"
#include "client/windows/npc_dialog.h"
#include "client/windows/npc_window_art.h"
#include "client/windows/paper_popup.h"
#include "client/windows/shop_window.h"
#include "client/world/minimap_state.h"
#include "tests/support/client/app_harness.h"
#include "tests/support/client/in_game_app.h"
#include "tests/support/testserver/dialog_frames.h"
#include "tests/support/testserver/world_frames.h"

namespace tavrin::core {
namespace {

using test::keyDownEvent;
using test::mouseDownEvent;
using test::textInputEvent;

TEST(NpcDialogLayout, WindowSizesAndTheAmountPortraitBox) {
  struct Case {
    int kind, w, h;
  };
  const Case cases[] = {{1, 472, 283}, {2, 473, 345}, {4, 459, 309}, {3, 480, 253}, {9, 472, 283}};
  for (const Case& c : cases) {
    EXPECT_EQ(npcDialogLayout(c.kind).width(), c.w) << c.kind;
    EXPECT_EQ(npcDialogLayout(c.kind).height(), c.h) << c.kind;
  }
  // The amount layout's sx and sy scale design sizes to pixels, rounding down: 56 * 23 / 16 is
  // 80.5 and gives 80, and 95 * 5 / 4 is 118.75 and gives 118.
  const NpcDialogLayout& amount = npcDialogLayout(kDialogAmount);
  EXPECT_EQ(amount.sx(amount.portraitWidth), 80);  // 56 * 23 / 16
  EXPECT_EQ(amount.sy(amount.portraitHeight), 118);  // 95 * 5 / 4
}

// A record length of 0, or one above 79, gives the 79-byte cap, while a smaller one is kept as it
// is. For portraits, the cases put 0 and 40 at kind 0, 0x8000 + 40 and 0xBFFF at kind 1, and
// 0xC000 + 5 at kind 2. The sprite keeps the whole record value.
TEST(NpcDialogLayout, AnswerLimitsAndPortraitKinds) {
  EXPECT_EQ(npcAnswerLimit(0), 79u);
  EXPECT_EQ(npcAnswerLimit(200), 79u);
  EXPECT_EQ(npcAnswerLimit(16), 16u);
  struct Case {
    std::uint16_t portrait;
    std::uint8_t kind;
  };
  const Case cases[] = {{0, 0}, {40, 0}, {0x8000 + 40, 1}, {0xBFFF, 1}, {0xC000 + 5, 2}};
  for (const Case& c : cases) {
    // The kind starts at 9, which no case expects, so each check proves the call wrote it.
    std::uint8_t kind = 9;
    std::uint16_t sprite = 0;
    portraitFromRecord(c.portrait, kind, sprite);
    EXPECT_EQ(kind, c.kind) << c.portrait;
    EXPECT_EQ(sprite, c.portrait);
  }
}

// The cases fit 21 pixels a column and 13 a row, held between 180 by 120 and 1260 by 700. 8
// columns give 168, raised to 180; 9 give 189; 61 give 1281, cut to 1260. 54 rows give 702, cut to
// 700, and 0 by 0 gets the smallest sheet.
TEST(PaperGeometry, SheetSizesMarginsAndWrapWidth) {
  struct Case {
    int columns, rows, w, h;
  };
  const Case cases[] = {{8, 9, 180, 120}, {61, 54, 1260, 700}, {20, 20, 420, 260}, {9, 10, 189, 130}, {0, 0, 180, 120}};
  for (const Case& c : cases) {
    const SDL_Point size = paperSheetSize(c.columns, c.rows);
    EXPECT_EQ(size.x, c.w) << c.columns;
    EXPECT_EQ(size.y, c.h) << c.rows;
  }
  // The text area is inset by 5.5 percent of the width on each side and 7.5 percent of the height
  // at the top, truncated, so 420 - 2 * 23 leaves 374. On a 180 by 120 sheet the insets would be
  // 9.9 and 9, so the 10-pixel floor applies to both.
  const SDL_Rect area = paperTextArea(SDL_Rect{100, 50, 420, 260});
  EXPECT_EQ(area.x, 123);  // 420 * 0.055 = 23
  EXPECT_EQ(area.y, 69);   // 260 * 0.075 = 19
  EXPECT_EQ(area.w, 374);
  EXPECT_EQ(paperWrapWidth(area), 355);
  const SDL_Rect small = paperTextArea(SDL_Rect{0, 0, 180, 120});
  EXPECT_EQ(small.x, 10);  // at least 10
  EXPECT_EQ(small.y, 10);
}

// A started in-game application with no interface art, so every window below takes its plain-plate
// path.
class NpcWindows : public test::InGameApp {
 protected:
  // Steps the app by one 60th of a second and then draws. The update is what turns a changed
  // record counter into an open window, so every helper that opens a window ends here.
  void frame() {
    app().update(1.0 / 60.0);
    app().renderer->clear();
    app().renderGame();
  }
  // Reads back a single pixel as ARGB8888: red is in bits 16 to 23, green in 8 to 15 and blue in 0
  // to 7, which the colour checks shift out.
  Uint32 pixelAt(int x, int y) {
    SDL_Rect r{x, y, 1, 1};
    Uint32 p = 0;
    SDL_RenderReadPixels(app().renderer->get(), &r, SDL_PIXELFORMAT_ARGB8888, &p, 4);
    return p;
  }
  // Bumping dialogCounter marks the stored record as new, and the frame that follows opens the
  // window from it.
  void openDialog(const net::DialogPrompt& d) {
    session().dialog = d;
    ++session().dialogCounter;
    frame();
  }
  // Builds a kind-2 menu with `options` rows named "Option 1" and up; 0 gives a menu with no rows
  // at all.
  static net::DialogPrompt menu(int options) {
    net::DialogPrompt d;
    d.kind = 2;
    d.dialogId = 77;
    d.text = "Choose:";
    for (int i = 0; i < options; ++i) d.options.push_back("Option " + std::to_string(i + 1));
    return d;
  }
  // Builds a prompt of the given kind whose maxLength and defaultText go through the answer limits
  // tested below.
  static net::DialogPrompt input(int kind, std::uint8_t maxLength, const std::string& defaultText) {
    net::DialogPrompt d;
    d.kind = kind;
    d.dialogId = 78;
    d.text = "Say something:";
    d.replyTag = "Answer:";
    d.maxLength = maxLength;
    d.defaultText = defaultText;
    return d;
  }

};

// Kinds 1 to 4 each open with the art marked failed. Only kind 2 gets options (three of them); the
// other kinds open from the same record with none.
TEST_F(NpcWindows, EveryKindIsDrawnWithThePlainPlateWhenItsArtIsMissing) {
  for (int kind : {1, 2, 3, 4}) {
    net::DialogPrompt d = menu(kind == 2 ? 3 : 0);
    d.kind = kind;
    openDialog(d);
    ASSERT_TRUE(app().npcDialog->open) << kind;
    EXPECT_TRUE(app().npcArt->npcArtFailed);
    const SDL_Rect& w = app().npcDialog->placement.rect;
    EXPECT_EQ(w.w, npcDialogLayout(kind).width());
    // The window is centred on the 1048-pixel canvas, so kind 1, at 472 wide, sits at x 288.
    EXPECT_EQ(w.x, (1048 - w.w) / 2);
    // The plate's colour (red 0xce, green 0xa2, blue 0x60, nearly opaque)
    // inside the window, not the game view behind it.
    const Uint32 p = pixelAt(w.x + 12, w.y + w.h / 2);
    EXPECT_NEAR(static_cast<int>((p >> 16) & 0xff), 0xce, 24) << kind;
    EXPECT_NEAR(static_cast<int>((p >> 8) & 0xff), 0xa2, 24) << kind;
    EXPECT_NEAR(static_cast<int>(p & 0xff), 0x60, 24) << kind;
    // Its buttons are laid out and drawn plain.
    EXPECT_EQ(app().npcDialog->buttonCount, kind == 1 ? 3 : 2);
    const SDL_Rect b = app().npcDialog->buttons[0].rect;
    EXPECT_EQ(b.w, 63);
    // A pixel 2 in from the button's corner must differ from the plate sample taken above, which
    // shows the button is drawn over the plate.
    EXPECT_NE(pixelAt(b.x + 2, b.y + 2), p);
    // Escape closes each kind, so the next pass of the loop opens a fresh window.
    send(keyDownEvent(SDL_SCANCODE_ESCAPE));
    EXPECT_FALSE(app().npcDialog->open) << kind;
  }
}

// Thirty options are more than fit, so the list must scroll to follow the keyboard selection,
// while the wheel moves only the view.
TEST_F(NpcWindows, MenuOptionsScrollWithTheSelectionAndTheWheelLeavesItAlone) {
  openDialog(menu(30));
  NpcDialogState& d = *app().npcDialog;
  const int visible = d.visibleOptions;
  ASSERT_GT(visible, 1);
  ASSERT_LT(visible, 30);
  EXPECT_EQ(d.selectedOption, 0);
  send(keyDownEvent(SDL_SCANCODE_UP));  // wraps to the last option
  EXPECT_EQ(d.selectedOption, 29);
  // Wrapping to option 29 scrolls it to the last visible row: if 8 rows are visible, firstOption
  // becomes 22.
  EXPECT_EQ(d.firstOption, 30 - visible);
  send(keyDownEvent(SDL_SCANCODE_DOWN));  // wraps to the first, back at the top
  EXPECT_EQ(d.selectedOption, 0);
  EXPECT_EQ(d.firstOption, 0);
  // The pointer is placed over the list before wheeling. A wheel step of -3 moves the view three
  // rows down, and a step of 100 back up clamps at the top.
  send(test::mouseMotionEvent(d.listRect.x + 5, d.listRect.y + 5));
  send(test::mouseWheelEvent(-3));
  EXPECT_EQ(d.firstOption, 3);
  EXPECT_EQ(d.selectedOption, 0);
  send(test::mouseWheelEvent(100));
  EXPECT_EQ(d.firstOption, 0);
  // A click on the second visible row selects it; a double click answers.
  send(mouseDownEvent(d.listRect.x + 5, d.listRect.y + d.lineHeight + 1));
  EXPECT_EQ(d.selectedOption, 1);
  EXPECT_TRUE(d.open);
  // The last argument is the click count, so 2 makes this a double click: it selects the third row
  // and answers with it.
  send(mouseDownEvent(d.listRect.x + 5, d.listRect.y + 2 * d.lineHeight + 1, SDL_BUTTON_LEFT, 2));
  EXPECT_FALSE(d.open);
  EXPECT_EQ(d.selectedOption, 2);
}

// Digit n answers with option n - 1 only when that option exists. 0, 4 and keypad 0 leave the menu
// open with the first option still selected.
TEST_F(NpcWindows, DigitsPickAnExistingOptionOnly) {
  struct Case {
    SDL_Scancode key;
    bool answers;
    int selected;
  };
  const Case cases[] = {{SDL_SCANCODE_0, false, 0},
                        {SDL_SCANCODE_4, false, 0},
                        {SDL_SCANCODE_3, true, 2},
                        {SDL_SCANCODE_KP_2, true, 1},
                        {SDL_SCANCODE_KP_0, false, 0}};
  for (const Case& c : cases) {
    // Each case reopens a fresh three-option menu, because an answering digit closes the window.
    openDialog(menu(3));
    send(keyDownEvent(c.key));
    EXPECT_EQ(app().npcDialog->open, !c.answers) << c.key;
    EXPECT_EQ(app().npcDialog->selectedOption, c.selected) << c.key;
  }
}

// With no options the selection is -1, and both Return and a click on the disabled OK leave the
// window open.
TEST_F(NpcWindows, AMenuWithoutOptionsIgnoresReturnAndClosesWithEscape) {
  openDialog(menu(0));
  NpcDialogState& d = *app().npcDialog;
  EXPECT_EQ(d.selectedOption, -1);
  EXPECT_FALSE(d.buttons[0].enabled);  // OK
  send(keyDownEvent(SDL_SCANCODE_RETURN));
  EXPECT_TRUE(d.open);
  send(mouseDownEvent(d.buttons[0].rect.x + 3, d.buttons[0].rect.y + 3));
  EXPECT_TRUE(d.open);
  send(keyDownEvent(SDL_SCANCODE_ESCAPE));
  EXPECT_FALSE(d.open);
}

// The opened answer is the default text cut to the limit without splitting a UTF-8 character, and
// the caret starts at its end.
TEST_F(NpcWindows, TheAnswerKeepsToItsLimitInWholeCharacters) {
  struct Case {
    std::uint8_t maxLength;
    std::string defaultText;
    std::string opened;
  };
  const std::string hundred(100, 'd');
  // 78 bytes then a two-byte character: the character would pass 79.
  const std::string straddling = std::string(78, 'e') + "\xC3\xA9" + "tail";
  // In the straddling case the two-byte character would take the text to 80 bytes, so it and
  // everything after it are dropped, leaving the 78 'e's.
  const Case cases[] = {
      {0, hundred, std::string(79, 'd')},
      {200, hundred, std::string(79, 'd')},
      {10, hundred, std::string(10, 'd')},
      {0, straddling, std::string(78, 'e')},
      {0, "short", "short"},
  };
  for (const Case& c : cases) {
    openDialog(input(kDialogTextInput, c.maxLength, c.defaultText));
    EXPECT_EQ(app().npcDialog->answer, c.opened) << int{c.maxLength};
    EXPECT_EQ(app().npcDialog->answerCaret.caret, c.opened.size());
  }

  // Typing stops at 79 bytes whatever the server allows.
  openDialog(input(kDialogTextInput, 200, ""));
  // Ten inputs of ten digits offer 100 bytes, but the field stops at 79 even though the record
  // allows 200.
  for (int i = 0; i < 10; ++i) send(textInputEvent("0123456789"));
  EXPECT_EQ(app().npcDialog->answer.size(), 79u);
  // Control bytes are not typed; the keys edit the field.
  openDialog(input(kDialogAmount, 3, ""));
  // The expected "1 2" is exactly the amount field's 3-byte limit.
  send(textInputEvent("1\t2\n"));
  EXPECT_EQ(app().npcDialog->answer, "1 2");
  send(keyDownEvent(SDL_SCANCODE_BACKSPACE));
  EXPECT_EQ(app().npcDialog->answer, "1 ");
  // With a button focused, typed text does not reach the field.
  send(keyDownEvent(SDL_SCANCODE_TAB));
  send(keyDownEvent(SDL_SCANCODE_TAB));
  ASSERT_TRUE(focusOnButton(app().npcDialog->focus));
  send(textInputEvent("x"));
  EXPECT_EQ(app().npcDialog->answer, "1 ");
  // Escape first drops the focus, then cancels.
  send(keyDownEvent(SDL_SCANCODE_ESCAPE));
  EXPECT_TRUE(app().npcDialog->open);
  EXPECT_FALSE(focusOnButton(app().npcDialog->focus));
  send(keyDownEvent(SDL_SCANCODE_ESCAPE));
  EXPECT_FALSE(app().npcDialog->open);
  EXPECT_TRUE(app().npcDialog->answer.empty());
}

// The previous and next buttons follow hasPrevious and hasNext, and the close button stays
// enabled.
TEST_F(NpcWindows, SayDialogButtonsFollowTheRecordAndTheKeysAnswer) {
  net::DialogPrompt d;
  d.kind = 1;
  d.dialogId = 5;
  d.text = "<b>Hello</b>\nA long day.";
  d.hasNext = false;
  d.hasPrevious = true;
  openDialog(d);
  NpcDialogState& s = *app().npcDialog;
  ASSERT_EQ(s.buttonCount, 3);
  EXPECT_TRUE(s.buttons[0].enabled);   // previous
  EXPECT_FALSE(s.buttons[1].enabled);  // next
  EXPECT_TRUE(s.buttons[2].enabled);   // close
  // The arrows do not walk while it is open; Right does nothing without a
  // next page; the game keys stay away.
  EXPECT_TRUE(app().movementLockout());
  // Right asks for the next page; with hasNext false it does nothing and the window stays open.
  send(keyDownEvent(SDL_SCANCODE_RIGHT));
  EXPECT_TRUE(s.open);
  send(keyDownEvent(SDL_SCANCODE_M));
  EXPECT_FALSE(app().minimap->fullMapOpen);
  // Left answers with the previous page, which closes this window.
  send(keyDownEvent(SDL_SCANCODE_LEFT));
  EXPECT_FALSE(s.open);
  // Return on the last page closes it.
  openDialog(d);
  // Return on a page with no next closes it and lifts the movement lockout.
  send(keyDownEvent(SDL_SCANCODE_RETURN));
  EXPECT_FALSE(s.open);
  EXPECT_FALSE(app().movementLockout());
}

// Only the latest record counts. Two records stored before one frame open the five-option menu,
// not the two-option one.
TEST_F(NpcWindows, TwoRecordsInOneFrameOpenTheNewerAndAResetTakesTheCounters) {
  session().dialog = menu(2);
  ++session().dialogCounter;
  session().dialog = menu(5);
  ++session().dialogCounter;
  frame();
  EXPECT_EQ(app().npcDialog->options.size(), 5u);
  send(keyDownEvent(SDL_SCANCODE_ESCAPE));

  // Records received before a reset open nothing afterwards.
  session().dialog = menu(2);
  ++session().dialogCounter;
  ++session().menuCounter;
  ++session().paperCounter;
  app().resetSession();
  frame();
  EXPECT_FALSE(app().npcDialog->open);
  EXPECT_FALSE(app().shop->open);
  EXPECT_FALSE(app().paperPopup->open);
}

// Down first moves the selection to option 1. Any record that slipped through would then show up
// as a changed kind, option count or selection.
TEST_F(NpcWindows, MalformedDialogFramesChangeNothing) {
  openDialog(menu(3));
  send(keyDownEvent(SDL_SCANCODE_DOWN));
  const int counter = session().dialogCounter;
  const int menus = session().menuCounter;
  std::uint8_t sequence = 0;
  // Each call wraps the body in a client-bound frame with the next sequence number, appends it to
  // the receive buffer and dispatches it at once, so every cut is parsed on its own.
  const auto feed = [&](std::uint8_t opcode, const net::Bytes& body) {
    const net::Bytes frame = test::clientBoundFrame(nullptr, opcode, body, sequence++);
    session().receiveBuffer.insert(session().receiveBuffer.end(), frame.begin(), frame.end());
    session().dispatchPackets();
  };
  // Every cut of a good say dialog, of an input prompt and of a menu, and
  // bodies of noise: none reads as a record.
  net::DialogPrompt say;
  say.kind = 1;
  say.dialogId = 9;
  say.text = "A text long enough to be cut in many places.";
  const net::Bytes sayBody = test::dialogBody(say, true, true);
  net::DialogPrompt prompt = input(kDialogAmount, 3, "");
  const net::Bytes promptBody = test::inputPromptBody(prompt, 3, true, true);
  net::DialogMenu goods;
  goods.kind = 2;
  goods.text = "Wares";
  goods.entries.resize(2);
  goods.entries[0].name = "A";
  goods.entries[1].name = "B";
  const net::Bytes menuBody = test::menuBody(goods, true, true);
  // The cut bodies run from empty up to two bytes short of the whole body.
  for (std::size_t cut = 0; cut + 1 < sayBody.size(); ++cut) {
    feed(0x30, net::Bytes(sayBody.begin(), sayBody.begin() + static_cast<std::ptrdiff_t>(cut)));
  }
  for (std::size_t cut = 0; cut + 1 < promptBody.size(); ++cut) {
    // Input prompts and menus share opcode 0x2F, so both kinds of body are cut and fed under it.
    feed(0x2F, net::Bytes(promptBody.begin(), promptBody.begin() + static_cast<std::ptrdiff_t>(cut)));
  }
  for (std::size_t cut = 0; cut + 1 < menuBody.size(); ++cut) {
    feed(0x2F, net::Bytes(menuBody.begin(), menuBody.begin() + static_cast<std::ptrdiff_t>(cut)));
  }
  feed(0x30, net::Bytes(40, 0xFF));
  feed(0x2F, net::Bytes(40, 0x07));
  // One frame after all the feeds gives any counter change a chance to open a window before the
  // checks.
  frame();
  EXPECT_EQ(session().dialogCounter, counter);
  EXPECT_EQ(session().menuCounter, menus);
  const NpcDialogState& d = *app().npcDialog;
  EXPECT_TRUE(d.open);
  EXPECT_EQ(d.kind, kDialogMenu);
  EXPECT_EQ(d.options.size(), 3u);
  EXPECT_EQ(d.selectedOption, 1);
  EXPECT_FALSE(app().shop->open);

  // The whole frame still opens its dialog.
  feed(0x30, sayBody);
  frame();
  EXPECT_EQ(d.kind, kDialogSay);
  EXPECT_EQ(d.text, say.text);
}

class ShopWindow : public NpcWindows {
 protected:
  // Stores a menu record and bumps menuCounter; the next frame opens the shop in the mode given by
  // kind.
  void openMenu(int kind, std::vector<net::MenuEntry> entries, const std::string& text = "Wares:") {
    net::DialogMenu m;
    m.kind = kind;
    m.menuId = 90;
    m.text = text;
    m.entries = std::move(entries);
    session().menu = m;
    ++session().menuCounter;
    frame();
  }
  // A buy-mode entry: value carries the price, and text becomes the row's description.
  static net::MenuEntry goods(const std::string& name, std::uint32_t price) {
    net::MenuEntry e;
    e.name = name;
    e.value = price;
    e.icon = 5;
    e.text = name + " text";
    return e;
  }
  // A sell-mode entry names only an inventory slot; the row's name, icon and count come from the
  // inventory item in that slot.
  static net::MenuEntry slot(std::uint8_t s) {
    net::MenuEntry e;
    e.slot = s;
    return e;
  }
};

TEST_F(ShopWindow, RowsOfBothModes) {
  net::InventoryItem herb;
  herb.slot = 3;
  herb.name = "Herb";
  herb.icon = 45;
  herb.count = 12;
  net::InventoryItem note;
  note.slot = 4;
  note.text = "A note";
  note.count = 1;
  session().inventory = {herb, note};
  openMenu(kShopSell, {slot(3), slot(4), slot(9)});
  struct Case {
    int index;
    std::string name;
    int icon;
    std::uint32_t count;
  };
  // The note has no name, so its row shows its text. Slot 9 is not carried, so it shows "Slot 9"
  // with count 0. Indexes 3 and -1 fall outside the three rows and give an empty row.
  const Case sell[] = {{0, "Herb", 45, 12}, {1, "A note", -1, 1}, {2, "Slot 9", -1, 0}, {3, "", -1, 0}, {-1, "", -1, 0}};
  for (const Case& c : sell) {
    const ShopRow row = app().shopRow(c.index);
    EXPECT_EQ(row.name, c.name) << c.index;
    EXPECT_EQ(row.icon, c.icon) << c.index;
    EXPECT_EQ(row.count, c.count) << c.index;
  }
  // In buy mode a row's count is 0, even for a free entry.
  openMenu(kShopBuy, {goods("Red Potion", 25), goods("Free Sample", 0)});
  const ShopRow bought = app().shopRow(1);
  EXPECT_EQ(bought.name, "Free Sample");
  EXPECT_EQ(bought.description, "Free Sample text");
  EXPECT_EQ(bought.icon, 5);
  EXPECT_EQ(bought.count, 0u);
}

// Seven goods and no art. visibleRows is 173 / rowHeight, so with 34-pixel rows 5 fit, and Up
// wraps to row 6 with firstRow at 2.
TEST_F(ShopWindow, GeometryWithThePlainPlate) {
  openMenu(kShopBuy, {goods("A", 1), goods("B", 2), goods("C", 3), goods("D", 4), goods("E", 5), goods("F", 6),
                      goods("G", 7)});
  ShopState& s = *app().shop;
  EXPECT_TRUE(s.artFailed);
  EXPECT_EQ(s.windowRect.x, kShopDefaultX);
  EXPECT_EQ(s.windowRect.w, kShopWidth);
  EXPECT_EQ(s.rowHeight, shopRowHeight(app().uiLineHeight()));
  // A 14-pixel line still gets a 34-pixel row and a 30-pixel icon, while a 31-pixel line grows
  // them to 35 and 31.
  EXPECT_EQ(shopRowHeight(14), 34);
  EXPECT_EQ(shopIconSize(14), 30);
  EXPECT_EQ(shopRowHeight(31), 35);
  EXPECT_EQ(shopIconSize(31), 31);
  EXPECT_EQ(s.visibleRows, 173 / s.rowHeight);
  ASSERT_LT(s.visibleRows, 7);
  // More rows than fit: a scrollbar the mouse can drag.
  EXPECT_GT(s.trackRect.w, 0);
  // Up from the first row wraps to the last and scrolls to it; Down wraps
  // back to the first and scrolls to the top.
  send(keyDownEvent(SDL_SCANCODE_UP));
  EXPECT_EQ(s.selected, 6);
  EXPECT_EQ(s.firstRow, 7 - s.visibleRows);
  send(keyDownEvent(SDL_SCANCODE_DOWN));
  EXPECT_EQ(s.selected, 0);
  EXPECT_EQ(s.firstRow, 0);
  // PageDown scrolls the view to the end, clamped at 7 - visibleRows, and leaves the selection on
  // row 0.
  send(keyDownEvent(SDL_SCANCODE_PAGEDOWN));
  EXPECT_EQ(s.selected, 0);
  EXPECT_EQ(s.firstRow, 7 - s.visibleRows);
  // A click on a row selects it; OK answers and closes.
  send(mouseDownEvent(s.listRect.x + 10, s.listRect.y + 2));
  EXPECT_EQ(s.selected, s.firstRow);
  EXPECT_TRUE(s.buttonEnabled[0]);
  send(mouseDownEvent(s.buttonRects[0].x + 3, s.buttonRects[0].y + 3));
  EXPECT_FALSE(s.open);
}

// The merchant's text starts 23 pixels down, one uiLineHeight per line. Every band must hold ink
// except the blank second line and the band below the last line.
TEST_F(ShopWindow, ABlankLineOfTheMerchantsTextKeepsItsRow) {
  openMenu(kShopBuy, {goods("A", 1)}, "First line\n\n<b>Third line</b>");
  const ShopState& s = *app().shop;
  // The floor of 1 keeps each band at least one pixel tall even if the line height is 0.
  const int line = std::max(app().uiLineHeight(), 1);
  const int x = s.windowRect.x;
  const int y = s.windowRect.y;
  // Nothing of the text reaches x + 417: the plate there is the background.
  const Uint32 plate = pixelAt(x + 417, y + 24);
  // Scans one line band across x 117 to 316 and reports any pixel that differs from the plate
  // sample.
  const auto inked = [&](int row) {
    for (int py = y + 23 + row * line; py < y + 23 + (row + 1) * line; ++py) {
      for (int px = x + 117; px < x + 317; ++px) {
        if (pixelAt(px, py) != plate) return true;
      }
    }
    return false;
  };
  EXPECT_TRUE(inked(0));
  EXPECT_FALSE(inked(1));  // the blank line
  EXPECT_TRUE(inked(2));
  EXPECT_FALSE(inked(3));
}

// With no goods nothing is selected and OK (button 0) is disabled, while Cancel (button 1) still
// closes the window.
TEST_F(ShopWindow, AnEmptyListDisablesOk) {
  openMenu(kShopBuy, {});
  ShopState& s = *app().shop;
  EXPECT_EQ(s.selected, -1);
  EXPECT_FALSE(s.buttonEnabled[0]);
  EXPECT_TRUE(s.buttonEnabled[1]);
  send(keyDownEvent(SDL_SCANCODE_RETURN));
  EXPECT_TRUE(s.open);
  send(mouseDownEvent(s.buttonRects[0].x + 3, s.buttonRects[0].y + 3));
  EXPECT_TRUE(s.open);
  send(mouseDownEvent(s.buttonRects[1].x + 3, s.buttonRects[1].y + 3));
  EXPECT_FALSE(s.open);
}

class PaperPopup : public NpcWindows {
 protected:
  // Stores a paper record in slot 3 and bumps paperCounter. Columns and rows are cast to bytes,
  // and the default 20 by 20 gives a 420 by 260 sheet.
  void openPaper(std::uint8_t mode, const std::string& text, int columns = 20, int rows = 20) {
    net::PaperText p;
    p.mode = mode;
    p.slot = 3;
    p.columns = static_cast<std::uint8_t>(columns);
    p.rows = static_cast<std::uint8_t>(rows);
    p.text = text;
    session().paper = p;
    ++session().paperCounter;
    frame();
  }
};

// Opening puts the caret after the 12 bytes of "Dear friend,", and a frame on its own does not
// mark the paper edited.
TEST_F(PaperPopup, EditsMarkThePaperAndOnlyAHandledKeyOrTypingCounts) {
  openPaper(kPaperEditable, "Dear friend,");
  PaperPopupState& p = *app().paperPopup;
  ASSERT_TRUE(p.open);
  EXPECT_FALSE(p.edited);
  EXPECT_EQ(p.wrapped.caret, 12u);
  frame();
  EXPECT_FALSE(p.edited);
  // Left only moves the caret, yet as a handled key it marks the paper edited while the text stays
  // the same.
  send(keyDownEvent(SDL_SCANCODE_LEFT));
  EXPECT_TRUE(p.edited);
  EXPECT_EQ(p.editText, "Dear friend,");

  // Reopening the paper clears the edited mark.
  openPaper(kPaperEditable, "Dear friend,");
  EXPECT_FALSE(p.edited);
  send(textInputEvent(" hello"));
  EXPECT_TRUE(p.edited);
  EXPECT_EQ(p.editText, "Dear friend, hello");
  // Every key is the paper's while it is open.
  send(keyDownEvent(SDL_SCANCODE_M));
  EXPECT_FALSE(app().minimap->fullMapOpen);
  // Escape closes the paper and clears both editText and edited.
  send(keyDownEvent(SDL_SCANCODE_ESCAPE));
  EXPECT_FALSE(p.open);
  EXPECT_TRUE(p.editText.empty());
  EXPECT_FALSE(p.edited);
}

// The editable text is cut to 299 bytes with the caret at its end, and typing at the limit adds
// nothing.
TEST_F(PaperPopup, LongTextsAreCutInWholeCharactersAndTypingStopsAtTheLimit) {
  const std::string long400(400, 'a');
  openPaper(kPaperEditable, long400);
  PaperPopupState& p = *app().paperPopup;
  EXPECT_EQ(p.editText.size(), 299u);
  EXPECT_EQ(p.wrapped.caret, 299u);
  send(textInputEvent("more"));
  EXPECT_EQ(p.editText.size(), 299u);
  // 298 bytes plus a two-byte character would reach 300, so the character is dropped whole.
  const std::string straddling = std::string(298, 'b') + "\xC3\xA9";
  openPaper(kPaperEditable, straddling);
  EXPECT_EQ(p.editText, std::string(298, 'b'));
  // A read-only paper keeps its text and takes no typing.
  openPaper(kPaperReadOnly, "Notice");
  send(textInputEvent("x"));
  EXPECT_EQ(p.text, "Notice");
  EXPECT_FALSE(p.edited);
}

// A title, two blank lines, "body" and 40 numbered lines make the 44 lines counted below.
TEST_F(PaperPopup, ReadOnlyScrollingKeepsBlankLinesAndClamps) {
  std::string text = "<b>Title</b>\n\n\nbody";
  for (int i = 0; i < 40; ++i) text += "\nline " + std::to_string(i);
  openPaper(kPaperReadOnly, text, 20, 10);  // a 130-pixel sheet
  frame();
  PaperPopupState& p = *app().paperPopup;
  EXPECT_EQ(p.totalLines, 44);  // the two blank lines are kept
  const int range = p.totalLines - p.visibleLines;
  ASSERT_GT(range, 0);
  EXPECT_GT(p.trackRect.w, 0);
  struct Step {
    SDL_Scancode key;
    int expected;
  };
  // Each step starts where the last one left off: End goes to the last position and Down stays
  // there, Up steps back one, Home returns to 0 and Up stays there, PageDown moves one sheet of
  // lines and PageUp comes back.
  const Step steps[] = {{SDL_SCANCODE_END, range},
                        {SDL_SCANCODE_DOWN, range},
                        {SDL_SCANCODE_UP, range - 1},
                        {SDL_SCANCODE_HOME, 0},
                        {SDL_SCANCODE_UP, 0},
                        {SDL_SCANCODE_PAGEDOWN, p.visibleLines},
                        {SDL_SCANCODE_PAGEUP, 0}};
  for (const Step& s : steps) {
    send(keyDownEvent(s.key));
    EXPECT_EQ(p.firstLine, s.expected) << s.key;
  }
  // With the pointer over the sheet, a wheel step of -2 scrolls two lines down from the top.
  send(test::mouseMotionEvent(p.sheetRect.x + 5, p.sheetRect.y + 5));
  send(test::mouseWheelEvent(-2));
  EXPECT_EQ(p.firstLine, 2);
}

// Eight columns by nine rows give the smallest sheet, 180 by 120, centred on the canvas at x 434.
TEST_F(PaperPopup, TheSheetIsDrawnPlainWithoutItsArt) {
  openPaper(kPaperReadOnly, "Hello", 8, 9);
  PaperPopupState& p = *app().paperPopup;
  EXPECT_TRUE(p.artFailed);
  EXPECT_EQ(p.sheetRect.w, 180);
  EXPECT_EQ(p.sheetRect.h, 120);
  EXPECT_EQ(p.sheetRect.x, (1048 - 180) / 2);
  // The pixel 3 in and 4 up from the bottom-left corner must be the plain sheet colour, red 0xe2,
  // green 0xd0 and blue 0xa8, each within 24.
  const Uint32 px = pixelAt(p.sheetRect.x + 3, p.sheetRect.y + p.sheetRect.h - 4);
  EXPECT_NEAR(static_cast<int>((px >> 16) & 0xff), 0xe2, 24);
  EXPECT_NEAR(static_cast<int>((px >> 8) & 0xff), 0xd0, 24);
  EXPECT_NEAR(static_cast<int>(px & 0xff), 0xa8, 24);
  EXPECT_EQ(p.trackRect.w, 0);  // everything fits: no scrollbar
}

}  // namespace
}  // namespace tavrin::core
