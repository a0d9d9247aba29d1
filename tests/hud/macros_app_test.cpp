// Macros in a client in the game against the local test servers, with the
// keyboard state given by each test: the number keys on their three pages,
// Ctrl with a letter, the held hotkey's repetition on the frame times the
// test passes, and the macro window's rows, keys, pages, mouse and the file
// on disk after each edit, drawn over the demo art or, without it, as a
// plain plate.
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "client/hud/chat_state.h"
#include "client/hud/macros.h"
#include "client/net/game_session.h"
#include "client/render/renderer.h"
#include "client/shell/application.h"
#include "client/windows/board_windows.h"
#include "client/windows/confirmations_state.h"
#include "client/windows/status_windows.h"
#include "client/windows/trade_windows.h"
#include "client/world/movement_state.h"
#include "config/build_settings.h"
#include "tests/support/client/app_harness.h"
#include "tests/support/client/client_install.h"
#include "tests/support/client/loopback_client.h"
#include "tests/support/demo/demo_macro_art.h"
#include "tests/support/demo/demo_status_art.h"
#include "tests/support/eventually.h"
#include "tests/support/legacy/dat_writer.h"
#include "tests/support/temp_dir.h"
#include "tests/support/testserver/login_server.h"
#include "tests/support/testserver/map_server.h"

namespace tavrin::core {
namespace {

constexpr std::uint8_t kChatOpcode = 0x0E;
constexpr std::uint8_t kCastOpcode = 0x0F;
constexpr std::uint8_t kUseItemOpcode = 0x1C;
constexpr int kCastAtOnce = 5;

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};

class MacrosTest : public ::testing::Test {
 protected:
  void SetUp() override {
    servers.serve(test::emptyMapScript());
    std::filesystem::create_directories(servers.dir / "assets/audio");
    // The click (sound 408) from the sound archive, long enough to be
    // seen playing.
    const std::string wav = test::silentWav(3000);
    std::filesystem::create_directories(servers.dir / "assets/data");
    test::writeDatArchiveFile((servers.dir / "assets/data/snd.dat").string(),
                              {{"408.wav", std::vector<std::uint8_t>(wav.begin(), wav.end())}});
    // The status windows' and the macro window's art, drawn once for every
    // case.
    static const std::vector<test::DatFileEntry> art = [] {
      std::vector<test::DatFileEntry> all = test::demo::demoStatusArtEntries();
      for (test::DatFileEntry& e : test::demo::demoMacroArtEntries()) all.push_back(std::move(e));
      return all;
    }();
    std::filesystem::create_directories(servers.dir / "assets/data");
    const std::vector<std::uint8_t> archive = test::makeDatArchive(art);
    std::ofstream(servers.dir / "assets/data/bint2.dat", std::ios::binary)
        .write(reinterpret_cast<const char*>(archive.data()), static_cast<std::streamsize>(archive.size()));
  }

  // Starts the client in the game as "Tester", with `macroFile` (when not
  // empty) as its macro file.
  void start(const std::string& macroFile = "") {
    if (!macroFile.empty()) {
      std::filesystem::create_directories(servers.dir / "macros");
      std::ofstream(servers.dir / "macros/Tester.txt", std::ios::binary) << macroFile;
    }
    ASSERT_NO_THROW(app = servers.enterGame());
    app->movement->keyHeld = [this](SDL_Scancode key) { return held.count(key) != 0; };
    addSpell(2, kCastAtOnce, "Spark");
    addSpell(5, kCastAtOnce, "Fire Ball");
  }

  void addSpell(int slot, int castKind, const std::string& name) {
    net::SpellSlot spell;
    spell.slot = slot;
    spell.castKind = static_cast<std::uint8_t>(castKind);
    spell.name = name;
    app->session->spells.push_back(spell);
  }
  void addItem(int slot, const std::string& name, const std::string& text = "") {
    net::InventoryItem item;
    item.slot = slot;
    item.name = name;
    item.text = text;
    app->session->inventory.push_back(item);
  }

  void press(SDL_Scancode key, Uint16 mod = KMOD_NONE) { app->handleEvent(test::keyDownEvent(key, mod)); }
  void type(const std::string& text) { app->handleEvent(test::textInputEvent(text)); }
  void clickAt(int x, int y) { app->handleEvent(test::mouseDownEvent(x, y)); }
  void clickRect(const SDL_Rect& r) { clickAt(r.x + r.w / 2, r.y + r.h / 2); }

  // What the map server received up to a marker line said now: every frame
  // the client sent before it has arrived, so counts are exact.
  std::vector<test::Bytes> sentBeforeMarker(std::uint8_t opcode) {
    ++markers;
    EXPECT_TRUE(app->session->sendChat("marker", false));
    const auto markersSeen = [this] {
      std::size_t n = 0;
      for (const test::MapRequest& r : servers.map->requestsWith(kChatOpcode)) n += chatText(r.body()) == "marker" ? 1 : 0;
      return n;
    };
    EXPECT_TRUE(test::eventually([&] { return markersSeen() >= markers; }));
    std::vector<test::Bytes> out;
    for (const test::MapRequest& r : servers.map->requestsWith(opcode)) {
      if (opcode == kChatOpcode && chatText(r.body()) == "marker") continue;
      out.push_back(r.body());
    }
    return out;
  }
  static std::string chatText(const test::Bytes& body) {
    if (body.size() < 2) return {};
    const std::size_t n = std::min<std::size_t>(body[1], body.size() - 2);
    return std::string(body.begin() + 2, body.begin() + 2 + static_cast<std::ptrdiff_t>(n));
  }
  std::vector<int> castSlots() {
    std::vector<int> out;
    for (const test::Bytes& b : sentBeforeMarker(kCastOpcode)) out.push_back(b.empty() ? -1 : b[0]);
    return out;
  }

  std::string macroFileOnDisk() const {
    std::ifstream in(servers.dir / "macros/Tester.txt", std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  MacroTable tableOnDisk() const {
    MacroTable t;
    parseMacroFile(macroFileOnDisk(), t);
    return t;
  }
  MacroWindowState& window() { return app->macros->window; }
  void draw() {
    app->renderer->clear();
    app->renderMacroWindow();
  }
  Rgb pixel(int x, int y) {
    const SDL_Rect r{x, y, 1, 1};
    Uint8 p[4] = {};
    EXPECT_EQ(SDL_RenderReadPixels(app->renderer->get(), &r, SDL_PIXELFORMAT_RGBA32, p, 4), 0);
    return {p[0], p[1], p[2]};
  }
  bool soundAfter(const std::function<void()>& action) {
    Mix_HaltChannel(-1);
    action();
    return Mix_Playing(-1) > 0;
  }

  test::LoopbackClient servers;
  std::unique_ptr<Application> app;
  std::set<SDL_Scancode> held;
  std::size_t markers = 0;
};

// --- hotkeys ---------------------------------------------------------------------

TEST_F(MacrosTest, NumberKeysRunTheMacroOfTheirModifierPage) {
  start("0 0 S 2\n1 3 i 12\n2 9 T 0 Hello lake\n0 4 S 5\n");
  EXPECT_EQ(app->macros->pathLoaded, "");  // read on first need
  press(SDL_SCANCODE_1);                                  // spell 2
  press(SDL_SCANCODE_KP_5);                               // spell 5
  press(SDL_SCANCODE_4, KMOD_LCTRL);                      // item 12
  press(SDL_SCANCODE_0, KMOD_RALT);                       // the text
  press(SDL_SCANCODE_1, KMOD_LSHIFT);                     // nothing
  press(SDL_SCANCODE_1, KMOD_LCTRL | KMOD_LALT);          // nothing
  app->handleEvent(test::keyDownEvent(SDL_SCANCODE_1, KMOD_NONE, true));  // a key repeat: nothing
  EXPECT_EQ(app->macros->pathLoaded, "macros/Tester.txt");
  EXPECT_EQ(castSlots(), (std::vector<int>{2, 5}));
  EXPECT_EQ(sentBeforeMarker(kUseItemOpcode), (std::vector<test::Bytes>{{12}}));
  const std::vector<test::Bytes> chats = sentBeforeMarker(kChatOpcode);
  ASSERT_EQ(chats.size(), 1u);
  EXPECT_EQ(chatText(chats[0]), "Hello lake");
  EXPECT_EQ(chats[0][0], 0);  // said, not shouted
  // The hotkeys never write the file.
  EXPECT_EQ(macroFileOnDisk(), "0 0 S 2\n1 3 i 12\n2 9 T 0 Hello lake\n0 4 S 5\n");
}

TEST_F(MacrosTest, HotkeysWaitWhileTextIsTypedOrAWindowTakesKeys) {
  start("0 0 S 2\n");
  app->startChatInput(0, true);
  press(SDL_SCANCODE_1);
  app->chat->textEntryActive = false;
  app->rankingWindow->open = true;
  press(SDL_SCANCODE_1);
  app->rankingWindow->open = false;
  press(SDL_SCANCODE_1);
  EXPECT_EQ(castSlots(), (std::vector<int>{2}));
}

TEST_F(MacrosTest, AHeldSpellHotkeyRepeatsAfterAThirdOfASecondThenEveryQuarter) {
  start("0 0 S 2\n");
  press(SDL_SCANCODE_1);
  held.insert(SDL_SCANCODE_1);
  // One second in frames of 1/64 s: casts at 0, 0.3, 0.55 and 0.8.
  for (int f = 0; f < 64; ++f) app->update(1.0 / 64.0);
  EXPECT_EQ(castSlots(), (std::vector<int>(4, 2)));
  // Shift pressed meanwhile ends the repetition.
  held.insert(SDL_SCANCODE_LSHIFT);
  app->updateHeldHotkey(1.0 / 64.0);
  EXPECT_EQ(app->macros->heldSlot, 0);
  held.erase(SDL_SCANCODE_LSHIFT);
  for (int f = 0; f < 64; ++f) app->updateHeldHotkey(1.0 / 64.0);
  EXPECT_EQ(castSlots().size(), 4u);
}

TEST_F(MacrosTest, ALongFrameRunsEightRepetitionsAndThenWaitsAQuarter) {
  start("1 2 S 5\n");
  press(SDL_SCANCODE_3, KMOD_LCTRL);
  held = {SDL_SCANCODE_3, SDL_SCANCODE_RCTRL};
  app->updateHeldHotkey(3.0);
  EXPECT_EQ(castSlots(), (std::vector<int>(9, 5)));
  EXPECT_DOUBLE_EQ(app->macros->repeatTimer, 0.25);
  EXPECT_EQ(app->macros->heldRow, 1);
  // Ctrl let go: a different row, the repetition ends.
  held.erase(SDL_SCANCODE_RCTRL);
  app->updateHeldHotkey(1.0);
  EXPECT_EQ(app->macros->heldScancode, 0);
  EXPECT_EQ(castSlots().size(), 9u);
}

TEST_F(MacrosTest, HeldHotkeyStopsWhenReleasedOrWhenAWindowOrTheChatLineOpens) {
  struct Case {
    const char* what;
    std::function<void(Application&)> change;
  };
  const Case cases[] = {
      {"released", [this](Application&) { held.clear(); }},
      {"chat line", [](Application& a) { a.startChatInput(0, true); }},
      {"user list", [](Application& a) { a.userListWindow->open = true; }},
      {"macro window", [](Application& a) { a.openMacroWindow(); }},
      {"leave confirmation", [](Application& a) { a.confirmations->logoutConfirmOpen = true; }},
      {"mail", [](Application& a) { a.mail->open = true; }},
      {"boards", [](Application& a) { a.boards->open = true; }},
      {"exchange", [](Application& a) { a.trade->exchange.open = true; }},
      {"item creation", [](Application& a) { a.trade->creation.open = true; }},
  };
  start("0 1 T 0 hi\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    press(SDL_SCANCODE_2);
    held = {SDL_SCANCODE_2};
    ASSERT_EQ(app->macros->heldSlot, 2);
    c.change(*app);
    app->updateHeldHotkey(1.0);
    EXPECT_EQ(app->macros->heldSlot, 0);
    EXPECT_EQ(app->macros->heldRow, 0);
    app->chat->textEntryActive = false;
    app->chat->textEntryText.clear();
    app->userListWindow->open = false;
    app->macros->window.open = false;
    app->confirmations->logoutConfirmOpen = false;
    app->mail->open = false;
    app->boards->open = false;
    app->trade->exchange.open = false;
    app->trade->creation.open = false;
  }
  // Each press said the line once and no repetition followed.
  EXPECT_EQ(sentBeforeMarker(kChatOpcode).size(), std::size(cases));
}

TEST_F(MacrosTest, CtrlLetterUsesTheItemInThatSlotAndRepeatsWhileItIsThere) {
  start();
  addItem(1, "Red Apple");
  addItem(28, "Blue Gem");
  press(SDL_SCANCODE_A, KMOD_LCTRL);
  EXPECT_EQ(app->macros->heldLetter, 'a');
  press(SDL_SCANCODE_C, KMOD_LCTRL);  // no item: nothing, nothing held
  EXPECT_EQ(app->macros->heldLetter, 'a');
  press(SDL_SCANCODE_B, KMOD_LCTRL | KMOD_LSHIFT);  // Shift: not an item key
  held = {SDL_SCANCODE_A, SDL_SCANCODE_LCTRL};
  app->updateHeldHotkey(0.3);
  EXPECT_EQ(sentBeforeMarker(kUseItemOpcode), (std::vector<test::Bytes>{{1}, {1}}));
  // The apple eaten: the next repetition finds nothing and ends.
  app->session->inventory.erase(app->session->inventory.begin());
  app->updateHeldHotkey(0.25);
  EXPECT_EQ(app->macros->heldLetter, 0);
  EXPECT_EQ(sentBeforeMarker(kUseItemOpcode).size(), 2u);
  // Ctrl+W stays the user list's.
  press(SDL_SCANCODE_W, KMOD_LCTRL);
  EXPECT_TRUE(app->userListWindow->open);
}

TEST_F(MacrosTest, TheTableFollowsTheCharactersNameAndKeepsTheDefaultsWithoutAFile) {
  start("0 0 I 9\n");
  EXPECT_TRUE(app->runMacro(1, 0));
  EXPECT_EQ(app->macros->table.pages[0][0], (MacroSlot{kMacroKindItem, 9, ""}));
  app->session->ownName = "Other One";
  EXPECT_TRUE(app->runMacro(1, 0));
  EXPECT_EQ(app->macros->pathLoaded, "macros/OtherOne.txt");
  EXPECT_EQ(app->macros->table, MacroTable());
  EXPECT_FALSE(std::filesystem::exists(servers.dir / "macros/OtherOne.txt"));
  EXPECT_FALSE(app->runMacro(11, 0));
  EXPECT_FALSE(app->runMacro(1, 3));
  EXPECT_FALSE(app->runMacro(0, 0));
}

// --- the macro window ----------------------------------------------------------------

TEST_F(MacrosTest, F11OpensTheWindowWithItsRowsAndButtonsAndF11SavesAndClosesIt) {
  start("0 3 T 0 Hello\n0 1 I 27\n");
  addItem(27, "Blue Gem", "A gem, very blue");
  EXPECT_TRUE(soundAfter([&] { press(SDL_SCANCODE_F11); }));
  ASSERT_TRUE(window().open);
  draw();
  const int x = 496;
  const int y = 161;
  EXPECT_EQ(window().placement.rect.x, x);
  for (int r = 0; r < 10; ++r) {
    const SDL_Rect row = window().rowRects[static_cast<std::size_t>(r)];
    const SDL_Rect tag = window().kindRects[static_cast<std::size_t>(r)];
    EXPECT_EQ((std::vector<int>{row.x, row.y, row.w, row.h}), (std::vector<int>{x + 44, y + 52 + 29 * r, 212, 24}));
    EXPECT_EQ((std::vector<int>{tag.x, tag.y, tag.w, tag.h}), (std::vector<int>{x + 94, y + 55 + 29 * r, 34, 18}));
    // The tag's border and face.
    EXPECT_EQ(pixel(tag.x, tag.y), (Rgb{72, 48, 20}));
    EXPECT_EQ(pixel(tag.x + 1, tag.y + 1), (Rgb{176, 138, 84}));
  }
  const int buttonXs[3] = {x + 16, x + 112, x + 208};
  for (int b = 0; b < 3; ++b) {
    EXPECT_EQ(window().buttonRects[static_cast<std::size_t>(b)].x, buttonXs[b]);
    EXPECT_EQ(window().buttonRects[static_cast<std::size_t>(b)].y, y + 352);
  }
  // The frame art is drawn: the parchment between the row wells.
  EXPECT_EQ(pixel(x + 20, y + 100), (Rgb{232, 214, 174}));
  EXPECT_TRUE(soundAfter([&] { press(SDL_SCANCODE_F11); }));
  EXPECT_FALSE(window().open);
  // Closing saves the whole table.
  EXPECT_EQ(macroFileOnDisk().size(), formatMacroFile(app->macros->table).size());
  EXPECT_EQ(tableOnDisk().pages[0][3], (MacroSlot{kMacroKindText, 0, "Hello"}));
  draw();
  EXPECT_EQ(window().rowRects[0].w, 0);  // a closed window offers no click areas
}

TEST_F(MacrosTest, TheHudMenusHotkeyEntryOpensTheWindowOnItsFirstPageAtItsDefaultCorner) {
  start();
  app->openMacroWindow();
  window().page = 2;
  window().selectedRow = 4;
  window().placement.x = 100;
  press(SDL_SCANCODE_ESCAPE);
  ASSERT_FALSE(window().open);
  app->runHudMenuEntry(3);
  ASSERT_TRUE(window().open);
  EXPECT_EQ(window().page, 0);
  EXPECT_EQ(window().selectedRow, -1);
  draw();
  EXPECT_EQ(window().placement.rect.x, 496);
  EXPECT_EQ(window().placement.rect.y, 161);
}

TEST_F(MacrosTest, WithoutItsArtTheWindowIsAPlainPlateThatStillWorks) {
  start();
  app->openMacroWindow();
  window().artFailed = true;
  draw();
  const SDL_Rect rect = window().placement.rect;
  const Rgb plate = pixel(rect.x + 20, rect.y + 100);
  EXPECT_NE(plate, (Rgb{0, 0, 0}));
  EXPECT_NE(plate, (Rgb{232, 214, 174}));
  // The plain plate's fill (alpha 0xf5) over the cleared canvas.
  EXPECT_NEAR(plate.r, 0xce * 0xf5 / 255, 3);
  EXPECT_NEAR(plate.g, 0xa2 * 0xf5 / 255, 3);
  EXPECT_NEAR(plate.b, 0x60 * 0xf5 / 255, 3);
  ASSERT_GT(window().rowRects[4].w, 0);
  clickRect(window().kindRects[4]);
  EXPECT_EQ(app->macros->table.pages[0][4].kind, kMacroKindItem);
  press(SDL_SCANCODE_ESCAPE);
  EXPECT_FALSE(window().open);
  EXPECT_EQ(tableOnDisk().pages[0][4], (MacroSlot{kMacroKindItem, 5, ""}));
}

TEST_F(MacrosTest, KindTagsCycleAndEveryEditIsOnDiskAtOnce) {
  start("0 2 T 0 say\n");
  app->openMacroWindow();
  draw();
  // Text -> spell: the value 0 becomes row + 1.
  clickRect(window().kindRects[2]);
  EXPECT_EQ(window().selectedRow, 2);
  EXPECT_EQ(tableOnDisk().pages[0][2], (MacroSlot{kMacroKindSpell, 3, ""}));
  // Spell -> item keeps the slot; item -> text.
  clickRect(window().kindRects[2]);
  EXPECT_EQ(tableOnDisk().pages[0][2], (MacroSlot{kMacroKindItem, 3, ""}));
  clickRect(window().kindRects[2]);
  EXPECT_EQ(tableOnDisk().pages[0][2].kind, kMacroKindText);
  // A letter on a spell or item row chooses the slot; Shift the upper case.
  clickRect(window().rowRects[6]);
  EXPECT_EQ(window().selectedRow, 6);
  press(SDL_SCANCODE_B, KMOD_LSHIFT);
  EXPECT_EQ(tableOnDisk().pages[0][6].value, 28);
  EXPECT_TRUE(soundAfter([&] { press(SDL_SCANCODE_B); }));
  EXPECT_EQ(tableOnDisk().pages[0][6].value, 2);
  // No temporary file is left beside it.
  int entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(servers.dir / "macros")) ++entries;
  EXPECT_EQ(entries, 1);
}

TEST_F(MacrosTest, TypingIntoATextRowStopsAt96BytesAndBackspaceRemovesAWholeCharacter) {
  start("0 0 T 0 \n");
  app->openMacroWindow();
  press(SDL_SCANCODE_DOWN);  // no selection: row 0
  ASSERT_EQ(window().selectedRow, 0);
  type("Hi\x01 there");
  EXPECT_EQ(tableOnDisk().pages[0][0].text, "Hi there");
  type(" caf\xc3\xa9");
  press(SDL_SCANCODE_BACKSPACE);
  EXPECT_EQ(tableOnDisk().pages[0][0].text, "Hi there caf");
  // Typed text never reaches the chat line while the window is open.
  EXPECT_FALSE(app->chat->textEntryActive);
  for (int i = 0; i < 20; ++i) type("abcdefg");
  const std::string text = tableOnDisk().pages[0][0].text;
  EXPECT_EQ(text.size(), 96u);
  // The last whole character within 96 bytes: a two-byte one at 95 is left out.
  type("\xc3\xa9");
  EXPECT_EQ(tableOnDisk().pages[0][0].text, text);
  app->macros->table.pages[0][0].text = std::string(95, 'x');
  type("\xc3\xa9");
  EXPECT_EQ(app->macros->table.pages[0][0].text, std::string(95, 'x'));
  // On a spell row typing changes nothing.
  press(SDL_SCANCODE_DOWN);
  type("zz");
  EXPECT_EQ(app->macros->table.pages[0][1], (MacroSlot{kMacroKindSpell, 2, ""}));
}

TEST_F(MacrosTest, ArrowsMoveTheSelectionWithinTheTenRows) {
  start();
  struct Case {
    int from;
    SDL_Scancode key;
    int to;
  };
  const Case cases[] = {
      {-1, SDL_SCANCODE_UP, 9},   {-1, SDL_SCANCODE_LEFT, 9}, {-1, SDL_SCANCODE_RIGHT, 0},
      {0, SDL_SCANCODE_UP, 0},    {9, SDL_SCANCODE_DOWN, 9},  {4, SDL_SCANCODE_LEFT, 3},
      {4, SDL_SCANCODE_RIGHT, 5},
  };
  app->openMacroWindow();
  for (const Case& c : cases) {
    window().selectedRow = c.from;
    press(c.key);
    EXPECT_EQ(window().selectedRow, c.to) << c.from << " " << SDL_GetScancodeName(c.key);
  }
}

TEST_F(MacrosTest, PrevAndNextTurnThePagesAndStopAtTheEnds) {
  start("1 0 T 0 ctrl line\n");
  app->openMacroWindow();
  draw();
  EXPECT_FALSE(soundAfter([&] { clickRect(window().buttonRects[0]); }));  // Prev on page 0
  EXPECT_EQ(window().page, 0);
  // Prev is drawn disabled on page 0, Next enabled: their faces differ.
  const SDL_Rect prev = window().buttonRects[0];
  const SDL_Rect next = window().buttonRects[2];
  const Rgb disabledFace = pixel(prev.x + 5, prev.y + 12);
  const Rgb normalFace = pixel(next.x + 5, next.y + 12);
  EXPECT_NE(disabledFace, normalFace);
  window().selectedRow = 3;
  EXPECT_TRUE(soundAfter([&] { clickRect(window().buttonRects[2]); }));
  EXPECT_EQ(window().page, 1);
  EXPECT_EQ(window().selectedRow, -1);
  draw();
  // Page 1 holds the Ctrl row's text.
  clickRect(window().rowRects[0]);
  type("!");
  EXPECT_EQ(tableOnDisk().pages[1][0].text, "ctrl line!");
  clickRect(window().buttonRects[2]);
  EXPECT_EQ(window().page, 2);
  draw();
  EXPECT_FALSE(soundAfter([&] { clickRect(window().buttonRects[2]); }));
  EXPECT_EQ(window().page, 2);
  // Now Next is the disabled one and Prev enabled.
  EXPECT_EQ(pixel(next.x + 5, next.y + 12), disabledFace);
  EXPECT_EQ(pixel(prev.x + 5, prev.y + 12), normalFace);
  clickRect(window().buttonRects[1]);  // OK saves and closes
  EXPECT_FALSE(window().open);
  // Opening again starts on page 0 with nothing selected.
  app->openMacroWindow();
  EXPECT_EQ(window().page, 0);
  EXPECT_EQ(window().selectedRow, -1);
}

TEST_F(MacrosTest, TabWalksTheRowsAndTheEnabledButtonsAndReturnPressesTheFocusedOne) {
  start();
  app->openMacroWindow();
  draw();
  press(SDL_SCANCODE_TAB);
  EXPECT_EQ(window().selectedRow, 0);
  for (int i = 0; i < 9; ++i) press(SDL_SCANCODE_TAB);
  EXPECT_EQ(window().selectedRow, 9);
  press(SDL_SCANCODE_TAB);  // Prev is disabled on page 0: OK
  EXPECT_EQ(window().selectedRow, -1);
  EXPECT_EQ(window().focus.currentGroup, 0);
  EXPECT_EQ(window().focus.currentId, 1);
  press(SDL_SCANCODE_TAB);  // Next
  EXPECT_EQ(window().focus.currentId, 2);
  press(SDL_SCANCODE_RETURN);
  EXPECT_EQ(window().page, 1);
  press(SDL_SCANCODE_TAB, KMOD_LSHIFT);  // backwards from no focus: the last enabled entry, Next
  EXPECT_EQ(window().focus.currentId, 2);
  press(SDL_SCANCODE_TAB, KMOD_LSHIFT);
  press(SDL_SCANCODE_SPACE);  // OK
  EXPECT_FALSE(window().open);
}

TEST_F(MacrosTest, TheTitleAreaDragsTheWindowWhichStaysOnTheCanvas) {
  start();
  app->openMacroWindow();
  draw();
  const SDL_Rect rect = window().placement.rect;
  clickAt(rect.x + 200, rect.y + 10);
  EXPECT_TRUE(window().placement.dragging);
  app->handleEvent(test::mouseMotionEvent(rect.x + 200 + 700, rect.y + 10 - 500));
  // Released outside the window: the drag still ends.
  app->handleEvent(test::mouseUpEvent(5, 700));
  EXPECT_FALSE(window().placement.dragging);
  draw();
  EXPECT_EQ(window().placement.rect.x, 993);
  EXPECT_EQ(window().placement.rect.y, 0);
  // A press below the title on no control neither drags nor falls through.
  EXPECT_TRUE(app->handleMacroWindowMouse(test::mouseDownEvent(993 + 10, 200)));
  EXPECT_FALSE(window().placement.dragging);
  EXPECT_FALSE(app->handleMacroWindowMouse(test::mouseDownEvent(10, 10)));
}

TEST_F(MacrosTest, SpellAndItemRowsShowTheirSlotsNames) {
  start("0 0 I 27\n0 1 S 2\n0 2 S 40\n");
  addItem(27, "Blue Gem", "A gem, very blue");
  app->openMacroWindow();
  draw();
  // Something is written after the slot letter of a named slot and nothing
  // after that of an empty one.
  auto inked = [&](int row) {
    const SDL_Rect r = window().rowRects[static_cast<std::size_t>(row)];
    int count = 0;
    for (int x = r.x + 112; x < r.x + r.w; ++x) {
      for (int y = r.y + 2; y < r.y + r.h - 2; ++y) {
        if (pixel(x, y) != pixel(r.x + r.w - 1, r.y + 1)) ++count;
      }
    }
    return count;
  };
  if (!app->preferredUiFont()) GTEST_SKIP() << "no interface font";
  EXPECT_GT(inked(0), 0);
  EXPECT_GT(inked(1), 0);
  EXPECT_EQ(inked(2), 0);
}

}  // namespace
}  // namespace tavrin::core
