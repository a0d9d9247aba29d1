// The new character screen and the change password dialog without a
// server: the form checks in rule order, the fields' whole-character
// editing, focus moves, click areas, the choices and what they mean, the
// preview, and the drawing read back from the canvas.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "client/hud/login_dialogs.h"
#include "client/hud/login_screens_state.h"
#include "client/net/game_session.h"
#include "client/render/renderer.h"
#include "tests/support/client/app_harness.h"
#include "tests/support/demo/demo_characters.h"
#include "tests/support/legacy/dat_writer.h"
#include "tests/support/legacy/part_writer.h"
#include "tests/support/legacy/sprite_writer.h"

namespace tavrin::core {
namespace {

using test::keyDownEvent;
using test::mouseDownEvent;
using test::textInputEvent;

// The check returns the first failing rule's text, or empty when all pass. Name rules come before
// password rules, so an empty name with a good password still reports the name. The name must be
// 3..12 ASCII letters; "J\xC3\xA9r" fails the letters rule. The password must be 3..8 letters or
// digits. The confirmation must match exactly, case included.
TEST(NewCharacterForm, ChecksRunInRuleOrder) {
  const struct {
    const char* name;
    const char* password;
    const char* confirmation;
    const char* error;
  } cases[] = {
      {"", "", "", "Enter a name for your character."},
      {"", "pw1", "pw1", "Enter a name for your character."},
      {"Ab", "", "", "A name must be at least 3 characters long."},
      {"Abcdefghijklm", "", "", "A name may be at most 12 characters long."},
      {"Ab c", "pass", "pass", "A name may use letters only - no digits, spaces or symbols."},
      {"Abc1", "pass", "pass", "A name may use letters only - no digits, spaces or symbols."},
      {"J\xC3\xA9r", "pass", "pass", "A name may use letters only - no digits, spaces or symbols."},
      {"Hero", "", "", "Enter a password."},
      {"Hero", "p1", "p1", "A password must be at least 3 characters long."},
      {"Hero", "abcdefgh9", "abcdefgh9", "A password may be at most 8 characters long."},
      {"Hero", "pa ss", "pa ss", "A password may use letters and digits only."},
      {"Hero", "pass!", "pass!", "A password may use letters and digits only."},
      {"Hero", "pass1", "pass2", "The password and its confirmation do not match."},
      {"Hero", "pass1", "Pass1", "The password and its confirmation do not match."},
      {"Hero", "pass1", "", "The password and its confirmation do not match."},
      {"Hero", "pass1", "pass1", ""},
      {"abcdefghijkl", "Ab3", "Ab3", ""},
      {"Bob", "12345678", "12345678", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(checkNewCharacterForm(c.name, c.password, c.confirmation), c.error)
        << c.name << " / " << c.password << " / " << c.confirmation;
  }
}

// Only presence is checked for the name and current password. The new password needs a digit, and
// that test runs before the match test, so "letters" against "other" still reports the digit.
// There are no length or character rules: "1", spaces, symbols and non-ASCII all pass.
TEST(ChangePasswordForm, ChecksRunInRuleOrderAndKeepThePlayerText) {
  const struct {
    const char* name;
    const char* current;
    const char* next;
    const char* confirmation;
    const char* error;
  } cases[] = {
      {"", "", "", "", "Enter your character name."},
      {"", "old", "new1", "new1", "Enter your character name."},
      {"Hero", "", "new1", "new1", "Enter your current password."},
      {"Hero", "old", "", "", "Enter a new password."},
      {"Hero", "old", "letters", "letters", "password must containt at least 1 number"},
      {"Hero", "old", "letters", "other", "password must containt at least 1 number"},
      {"Hero", "old", "new1", "new2", "The new password and its confirmation do not match."},
      {"Hero", "old", "new1", "", "The new password and its confirmation do not match."},
      {"Hero", "old", "1", "1", ""},
      {"Hero", "old", "with space 9!", "with space 9!", ""},
      {"H", "o", "\xC3\xA9" "7", "\xC3\xA9" "7", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(checkChangePasswordForm(c.name, c.current, c.next, c.confirmation), c.error)
        << c.name << " / " << c.current << " / " << c.next << " / " << c.confirmation;
  }
}

// The limit counts bytes, and typing stops at the first whole character that would pass it. That
// character and everything after it are dropped, even when something later would still fit.
// Starting at 11 bytes, the 2-byte character would make 13, so "x" is lost too. Three 3-byte
// characters with a limit of 8 keep two, for 6 bytes.
TEST(LoginDialogFields, TypingAndBackspaceWorkOnWholeCharacters) {
  const struct {
    const char* start;
    const char* typed;
    std::size_t limit;
    const char* after;
  } cases[] = {
      {"", "abc", 15, "abc"},
      {"abcdefghijk", "lmn", 12, "abcdefghijkl"},           // the 13th byte is dropped
      {"abcdefghijk", "\xC3\xA9x", 12, "abcdefghijk"},      // a 2-byte character that would pass 12 stops it all
      {"abcdefghij", "\xC3\xA9x", 12, "abcdefghij\xC3\xA9"},
      {"", "\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC", 8, "\xE2\x82\xAC\xE2\x82\xAC"},
      {"abc", "", 8, "abc"},
  };
  for (const auto& c : cases) {
    std::string field = c.start;
    appendFieldCharacters(field, c.typed, c.limit);
    EXPECT_EQ(field, c.after) << c.start << " + " << c.typed;
  }

  // Each Backspace removes one whole UTF-8 character: 3 bytes, then 2, then 1.
  std::string field = "a\xC3\xA9\xE2\x82\xAC";
  removeLastFieldCharacter(field);
  EXPECT_EQ(field, "a\xC3\xA9");
  removeLastFieldCharacter(field);
  EXPECT_EQ(field, "a");
  removeLastFieldCharacter(field);
  EXPECT_EQ(field, "");
  removeLastFieldCharacter(field);  // nothing on an empty field
  EXPECT_EQ(field, "");

  std::string secret = "hunter2";
  // The pointer is taken before wiping so the bytes the string held can be read after it is
  // cleared.
  const char* bytes = secret.data();
  wipeField(secret);
  EXPECT_TRUE(secret.empty());
  for (int i = 0; i < 7; ++i) EXPECT_EQ(bytes[i], '\0') << i;  // the short text stays in the string's own buffer
}

// Art x 0..1024 spans canvas 160..1120, 960 pixels, a scale of 15/16. Art y 768 gives 720 at the
// same scale. Art x 500 → 160 + 468.75 = 628, with the fraction dropped.
TEST(NewCharacterLayout, ArtSpaceMapsOntoTheCanvas) {
  EXPECT_EQ(newCharacterCanvasX(0), 160);
  EXPECT_EQ(newCharacterCanvasX(1024), 1120);
  EXPECT_EQ(newCharacterCanvasY(768), 720);
  const SDL_Rect totem = newCharacterCanvasRect(500, 145, 50, 50);
  EXPECT_EQ(totem.x, 628);
  EXPECT_EQ(totem.y, 135);
  // The size is the difference of mapped edges: art 550 maps to 675, less 628 gives 47.
  EXPECT_EQ(totem.w, 47);  // to the mapped 550, exclusive
  EXPECT_EQ(totem.h, 47);
  // Hair cells split 771 art pixels into nine columns. Cell 17 is the last column of the second
  // row, so its right edge is 181 + 771 = 952.
  const SDL_Rect hair17 = newCharacterHairCellArt(17);
  EXPECT_EQ(hair17.x, 181 + 771 * 8 / 9);
  EXPECT_EQ(hair17.x + hair17.w, 952);
  EXPECT_EQ(hair17.y, 338 + 72);
  EXPECT_EQ(hair17.y + hair17.h, 338 + 145);
  const SDL_Rect face13 = newCharacterFaceCellArt(13);
  EXPECT_EQ(face13.x + face13.w, 181 + 465);
  EXPECT_EQ(face13.y, 605);
  EXPECT_EQ(newCharacterHairSwatchArt(15).x, 812 + 102);
  EXPECT_EQ(newCharacterFaceSwatchArt(5).y, 541 + 34);
}

// Each case probes just inside and just outside an area's edge. (640, 698) lies below and between
// both buttons.
TEST(NewCharacterLayout, ClickAreasAtTheirEdges) {
  using H = NewCharacterHit;
  const SDL_Rect hair0 = newCharacterCanvasRect(181, 338, 85, 72);
  const SDL_Rect face13 = newCharacterCanvasRect(newCharacterFaceCellArt(13).x, 605, newCharacterFaceCellArt(13).w, 73);
  const SDL_Rect hairSwatch7 = newCharacterCanvasRect(812 + 102, 541 + 34, 30, 30);
  const SDL_Rect faceSwatch0 = newCharacterCanvasRect(659, 541, 30, 30);
  const struct {
    int x, y;
    H hit;
    int index;
  } cases[] = {
      {374, 119, H::Field, 0},   {553, 141, H::Field, 0},   {373, 130, H::None, 0},    {554, 130, H::None, 0},
      {400, 142, H::None, 0},    {400, 152, H::Field, 1},   {400, 175, H::Field, 1},   {400, 186, H::Field, 2},
      {400, 209, H::Field, 2},   {400, 210, H::None, 0},    {628, 135, H::Totem, 0},   {674, 181, H::Totem, 0},
      {675, 150, H::None, 0},    {684, 135, H::Totem, 1},   {729, 181, H::Totem, 1},   {628, 188, H::Totem, 2},
      {729, 234, H::Totem, 3},   {729, 235, H::None, 0},    {223, 450, H::Gender, 0},  {259, 486, H::Gender, 0},
      {260, 470, H::None, 0},    {262, 450, H::Gender, 1},  {297, 486, H::Gender, 1},  {262, 487, H::None, 0},
      {239, 508, H::Turn, 0},    {281, 551, H::Turn, 0},    {282, 551, H::None, 0},    {hair0.x, hair0.y, H::Hair, 0},
      {hair0.x + hair0.w - 1, hair0.y + hair0.h - 1, H::Hair, 0},                      {hair0.x + hair0.w, hair0.y, H::Hair, 1},
      {hair0.x, hair0.y + hair0.h, H::Hair, 9},            {face13.x + face13.w - 1, face13.y + face13.h - 1, H::Face, 13},
      {hairSwatch7.x, hairSwatch7.y, H::HairColour, 7},    {faceSwatch0.x + faceSwatch0.w - 1, faceSwatch0.y, H::FaceColour, 0},
      {faceSwatch0.x + faceSwatch0.w, faceSwatch0.y, H::None, 0},                      {505, 669, H::Create, 0},
      {609, 697, H::Create, 0},  {610, 680, H::None, 0},    {667, 669, H::Cancel, 0},  {772, 697, H::Cancel, 0},
      {773, 697, H::None, 0},    {640, 698, H::None, 0},
  };
  // The index is compared only when the expected area was hit; None carries no index.
  for (const auto& c : cases) {
    const NewCharacterTarget t = newCharacterTargetAt(c.x, c.y);
    EXPECT_EQ(t.hit, c.hit) << c.x << "," << c.y;
    if (t.hit == c.hit && c.hit != H::None) {
      EXPECT_EQ(t.index, c.index) << c.x << "," << c.y;
    }
  }
}

// The same hair cell means a different part by gender: cell 4 is 8 for gender 0 and 16 for gender
// 1. swatchDye maps a swatch index to the dye number sent.
TEST(NewCharacterChoices, HairFaceAndColoursMeanTheirSentValues) {
  EXPECT_EQ(newCharacterHairPart(0, 4), 8);
  EXPECT_EQ(newCharacterHairPart(1, 4), 16);  // the same cell means the other gender's part
  EXPECT_EQ(newCharacterHairPart(0, 17), 49);
  EXPECT_EQ(newCharacterHairPart(1, 17), 54);
  EXPECT_EQ(newCharacterHairPart(1, 0), 4);
  EXPECT_EQ(swatchDye(4), 1);
  EXPECT_EQ(swatchDye(15), 29);
  EXPECT_EQ(swatchDye(0), 0);
}

// The rows span x 595..781. Row 0 covers y 228..261, and a gap follows before row 1 at 271. Row 3
// ends at 391.
TEST(ChangePasswordLayout, ClickAreasAtTheirEdges) {
  const struct {
    int x, y, row;
  } rows[] = {{595, 228, 0}, {781, 261, 0}, {594, 240, -1}, {782, 240, -1}, {700, 262, -1}, {700, 271, 1},
              {700, 314, 2}, {700, 358, 3}, {700, 391, 3},  {700, 392, -1}, {700, 227, -1}};
  for (const auto& c : rows) EXPECT_EQ(changePasswordRowAt(c.x, c.y), c.row) << c.x << "," << c.y;
  EXPECT_TRUE(inChangePasswordOk(533, 476));
  EXPECT_TRUE(inChangePasswordOk(617, 507));
  EXPECT_FALSE(inChangePasswordOk(618, 490));
  EXPECT_FALSE(inChangePasswordOk(560, 508));
  EXPECT_TRUE(inChangePasswordCancel(660, 476));
  EXPECT_TRUE(inChangePasswordCancel(744, 507));
  EXPECT_FALSE(inChangePasswordCancel(659, 490));
}

// Fixture with no server. SDL's global modifier state is reset around each test because shiftTab
// changes it.
class LoginDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    SDL_SetModState(KMOD_NONE);
    harness.start();
    app().screenState = kScreenLogin;
  }
  void TearDown() override { SDL_SetModState(KMOD_NONE); }
  Application& app() { return harness.app(); }
  void send(const SDL_Event& e) { app().handleEvent(e); }
  void openNewCharacter() {
    app().loginScreens->titleSelection = 0;
    send(keyDownEvent(SDL_SCANCODE_RETURN));
    ASSERT_TRUE(app().newCharacterScreen->open);
  }
  void openChangePassword() {
    app().loginScreens->titleSelection = 2;
    send(keyDownEvent(SDL_SCANCODE_RETURN));
    ASSERT_TRUE(app().changePasswordDialog->open);
  }
  // Right Shift is set both globally and on the event, then reset so later keys are not shifted.
  void shiftTab() {
    SDL_SetModState(KMOD_RSHIFT);
    send(keyDownEvent(SDL_SCANCODE_TAB, KMOD_RSHIFT));
    SDL_SetModState(KMOD_NONE);
  }
  // Clicks the middle of a mapped art rectangle.
  void clickArt(const SDL_Rect& art) {
    const SDL_Rect r = newCharacterCanvasRect(art.x, art.y, art.w, art.h);
    send(mouseDownEvent(r.x + r.w / 2, r.y + r.h / 2));
  }

  test::AppHarness harness;
};

// Opening the screen clears an earlier login message. The name takes 12 characters, the password
// 8.
TEST_F(LoginDialogs, NewCharacterFieldsTakeTypingUpToTheirLimitsAndFocusWraps) {
  app().setLoginStatus("old news", false);
  app().runTitleMenuAction(0);  // NEW CHARACTER
  NewCharacterState& s = *app().newCharacterScreen;
  ASSERT_TRUE(s.open);
  EXPECT_TRUE(app().loginScreens->loginFormMessage.empty());
  EXPECT_EQ(s.focus, 0);
  send(textInputEvent("Abcdefghijkl"));
  send(textInputEvent("m"));  // a 13th character is dropped
  EXPECT_EQ(s.fields[0], "Abcdefghijkl");
  send(keyDownEvent(SDL_SCANCODE_BACKSPACE));
  EXPECT_EQ(s.fields[0], "Abcdefghijk");
  send(keyDownEvent(SDL_SCANCODE_TAB));
  EXPECT_EQ(s.focus, 1);
  send(textInputEvent("pass1234"));
  send(textInputEvent("9"));  // a 9th one too
  EXPECT_EQ(s.fields[1], "pass1234");
  send(keyDownEvent(SDL_SCANCODE_DOWN));
  EXPECT_EQ(s.focus, 2);
  send(textInputEvent("pa\xC3\xA9"));
  // The event is marked as a key repeat, and it still removes the whole 2-byte character.
  send(keyDownEvent(SDL_SCANCODE_BACKSPACE, KMOD_NONE, true));  // a repeat removes the whole character
  EXPECT_EQ(s.fields[2], "pa");
  send(keyDownEvent(SDL_SCANCODE_TAB));
  EXPECT_EQ(s.focus, 0);  // wraps
  shiftTab();
  EXPECT_EQ(s.focus, 2);
  send(keyDownEvent(SDL_SCANCODE_UP));
  EXPECT_EQ(s.focus, 1);
  // Up from the first field wraps to the last.
  send(keyDownEvent(SDL_SCANCODE_UP));
  send(keyDownEvent(SDL_SCANCODE_UP));
  EXPECT_EQ(s.focus, 2);
  // A click into a field row moves the focus there.
  send(mouseDownEvent(400, 125));
  EXPECT_EQ(s.focus, 0);
  send(mouseDownEvent(400, 125, SDL_BUTTON_RIGHT));  // other buttons do nothing
  send(mouseDownEvent(400, 160));
  EXPECT_EQ(s.focus, 1);
}

// The preview faces 2 at first, and each click on the turn area steps it 2 → 3 → 0 → 1 → 2.
TEST_F(LoginDialogs, NewCharacterChoicesFollowClicksAndSurviveReopeningWhileFieldsDoNot) {
  openNewCharacter();
  NewCharacterState& s = *app().newCharacterScreen;
  EXPECT_EQ(s.facing, 2);
  clickArt(newCharacterTotemArt(3));
  EXPECT_EQ(s.totem, 3);
  clickArt(newCharacterTotemArt(3));  // the same totem again keeps it
  EXPECT_EQ(s.totem, 3);
  // (280, 470) is in the gender 1 area and (240, 470) in the gender 0 area.
  send(mouseDownEvent(280, 470));
  EXPECT_EQ(s.gender, 1);
  clickArt(newCharacterHairCellArt(4));
  EXPECT_EQ(s.hair, 4);
  clickArt(newCharacterFaceCellArt(13));
  EXPECT_EQ(s.face, 13);
  clickArt(newCharacterHairSwatchArt(4));
  EXPECT_EQ(s.hairColour, 4);
  EXPECT_EQ(s.faceColour, 0);
  clickArt(newCharacterFaceSwatchArt(15));
  EXPECT_EQ(s.faceColour, 15);
  EXPECT_EQ(s.hairColour, 4);
  // Four turns bring the preview back to where it started.
  for (int facing : {3, 0, 1, 2}) {
    send(mouseDownEvent(260, 530));
    EXPECT_EQ(s.facing, facing);
  }
  // Changing the gender keeps the hair cell: it now means the male part.
  send(mouseDownEvent(240, 470));
  EXPECT_EQ(s.gender, 0);
  EXPECT_EQ(s.hair, 4);
  EXPECT_EQ(newCharacterHairPart(s.gender, s.hair), 8);

  send(textInputEvent("Hero"));
  s.status = "A name must be at least 3 characters long.";
  app().update(0.4);
  EXPECT_DOUBLE_EQ(s.clock, 0.4);
  // Cancel wipes the fields; Escape does the same without a click.
  send(mouseDownEvent(700, 680));
  EXPECT_FALSE(s.open);
  EXPECT_TRUE(s.fields[0].empty());
  EXPECT_TRUE(s.status.empty());
  // The clock advances with update only while the screen is open, and reopening resets it to 0.
  app().update(0.4);
  EXPECT_DOUBLE_EQ(s.clock, 0.4);  // the clock runs only while open
  openNewCharacter();
  EXPECT_EQ(s.totem, 3);
  EXPECT_EQ(s.face, 13);
  EXPECT_EQ(s.faceColour, 15);
  EXPECT_EQ(s.clock, 0.0);
  send(textInputEvent("Hero"));
  send(keyDownEvent(SDL_SCANCODE_ESCAPE));
  EXPECT_FALSE(s.open);
  EXPECT_TRUE(s.fields[0].empty());
}

// Return on an empty form reports the name first. Keypad Enter submits too.
TEST_F(LoginDialogs, NewCharacterFormErrorsStayOnTheScreenWithTheFields) {
  openNewCharacter();
  NewCharacterState& s = *app().newCharacterScreen;
  send(keyDownEvent(SDL_SCANCODE_RETURN));
  EXPECT_EQ(s.status, "Enter a name for your character.");
  send(textInputEvent("Al 1"));
  send(keyDownEvent(SDL_SCANCODE_KP_ENTER));
  EXPECT_EQ(s.status, "A name may use letters only - no digits, spaces or symbols.");
  EXPECT_TRUE(s.open);
  EXPECT_EQ(s.fields[0], "Al 1");
  // A valid form without a session object.
  for (int i = 0; i < 4; ++i) send(keyDownEvent(SDL_SCANCODE_BACKSPACE));
  send(textInputEvent("Alia"));
  send(keyDownEvent(SDL_SCANCODE_TAB));
  send(textInputEvent("abc1"));
  send(keyDownEvent(SDL_SCANCODE_TAB));
  send(textInputEvent("abc1"));
  // Without a session the valid form cannot be sent, so the screen stays open with its fields.
  app().session.reset();
  send(mouseDownEvent(550, 680));  // Create
  EXPECT_EQ(s.status, "No connection is available.");
  EXPECT_TRUE(s.open);
  EXPECT_EQ(s.fields[1], "abc1");
}

// The four fields wrap in both directions. The name takes up to 15 bytes.
TEST_F(LoginDialogs, ChangePasswordFieldsFocusAndClose) {
  openChangePassword();
  ChangePasswordState& d = *app().changePasswordDialog;
  EXPECT_EQ(d.focus, 0);
  send(keyDownEvent(SDL_SCANCODE_UP));
  EXPECT_EQ(d.focus, 3);  // Up from the name wraps to the confirmation
  send(keyDownEvent(SDL_SCANCODE_DOWN));
  EXPECT_EQ(d.focus, 0);
  shiftTab();
  EXPECT_EQ(d.focus, 3);
  send(keyDownEvent(SDL_SCANCODE_TAB));
  EXPECT_EQ(d.focus, 0);
  send(textInputEvent("abcdefghijklmno"));
  send(textInputEvent("p"));  // a 16th character is dropped
  EXPECT_EQ(d.fields[0], "abcdefghijklmno");
  send(keyDownEvent(SDL_SCANCODE_BACKSPACE));
  EXPECT_EQ(d.fields[0], "abcdefghijklmn");
  // y 300 is in row 1; 330 and 370 later select rows 2 and 3.
  send(mouseDownEvent(700, 300));
  EXPECT_EQ(d.focus, 1);
  send(keyDownEvent(SDL_SCANCODE_BACKSPACE));  // on an empty field nothing happens
  EXPECT_TRUE(d.fields[1].empty());
  send(textInputEvent("\xE2\x82\xAC"));
  send(keyDownEvent(SDL_SCANCODE_BACKSPACE));
  EXPECT_TRUE(d.fields[1].empty());  // the whole character goes
  send(textInputEvent("old"));
  send(mouseDownEvent(700, 330));
  send(textInputEvent("letters"));
  send(mouseDownEvent(700, 370));
  send(textInputEvent("letters"));
  send(mouseDownEvent(560, 490));  // OK
  // The local check keeps the dialog open with the typed fields.
  EXPECT_EQ(d.status, "password must containt at least 1 number");
  EXPECT_EQ(d.fields[2], "letters");
  // Escape wipes the fields and status, so reopening starts empty.
  send(keyDownEvent(SDL_SCANCODE_ESCAPE));
  EXPECT_FALSE(d.open);
  for (const std::string& f : d.fields) EXPECT_TRUE(f.empty());
  EXPECT_TRUE(d.status.empty());
  openChangePassword();
  for (const std::string& f : d.fields) EXPECT_TRUE(f.empty());
  send(mouseDownEvent(700, 490));  // Cancel
  EXPECT_FALSE(d.open);
}

// The canvas of the software renderer, read back.
class Canvas {
 public:
  // Reads the whole canvas once as ARGB8888, with a row pitch of width × 4 bytes, so later lookups
  // do not touch the renderer.
  explicit Canvas(Application& app) {
    SDL_Renderer* r = app.renderer->get();
    pixels_.resize(static_cast<std::size_t>(kCanvasWidth) * kCanvasHeight);
    SDL_Rect all{0, 0, kCanvasWidth, kCanvasHeight};
    SDL_RenderReadPixels(r, &all, SDL_PIXELFORMAT_ARGB8888, pixels_.data(), kCanvasWidth * 4);
  }
  // Masks off alpha, leaving 0xRRGGBB for comparison with rgbOf.
  std::uint32_t rgb(int x, int y) const {
    return pixels_[static_cast<std::size_t>(y) * kCanvasWidth + x] & 0xFFFFFFu;
  }

 private:
  std::vector<std::uint32_t> pixels_;
};

// Packs a colour in the same 0xRRGGBB layout Canvas::rgb returns.
constexpr std::uint32_t rgbOf(int r, int g, int b) {
  return static_cast<std::uint32_t>((r << 16) | (g << 8) | b);
}

// With no art installed the screen draws a plain box. Its outline sits at canvas x 160, where art
// x 0 maps.
TEST_F(LoginDialogs, NewCharacterScreenWithoutArtDrawsThePlainBoxSwatchesAndFrames) {
  openNewCharacter();
  NewCharacterState& s = *app().newCharacterScreen;
  s.hairColour = 5;
  app().renderer->clear();
  app().renderLoginScreens();
  const Canvas canvas(app());
  EXPECT_EQ(canvas.rgb(50, 300), rgbOf(32, 18, 4));     // left of the screen
  EXPECT_EQ(canvas.rgb(160, 300), rgbOf(170, 120, 55));  // the plain box's outline
  EXPECT_NE(canvas.rgb(161, 300), rgbOf(32, 18, 4));    // and its fill over the background
  // An unchosen swatch is filled with the default colour to its edge.
  const SDL_Rect swatch = newCharacterCanvasRect(newCharacterFaceSwatchArt(6).x, newCharacterFaceSwatchArt(6).y, 30, 30);
  EXPECT_EQ(canvas.rgb(swatch.x, swatch.y), rgbOf(120, 110, 90));
  EXPECT_EQ(canvas.rgb(swatch.x + swatch.w - 1, swatch.y + swatch.h - 1), rgbOf(120, 110, 90));
  // The chosen one wears the frame: black outside, white within.
  const SDL_Rect chosen = newCharacterHairSwatchArt(5);
  const SDL_Rect outer = newCharacterCanvasRect(chosen.x, chosen.y, chosen.w, chosen.h);
  // The inner rectangle is the swatch shrunk by 3 art pixels on each side. Black lies outside it,
  // white just inside, and the default fill in the middle.
  const SDL_Rect inner = newCharacterCanvasRect(chosen.x + 3, chosen.y + 3, chosen.w - 6, chosen.h - 6);
  EXPECT_EQ(canvas.rgb(outer.x, outer.y + outer.h / 2), rgbOf(0, 0, 0));
  EXPECT_EQ(canvas.rgb(inner.x, inner.y + inner.h / 2), rgbOf(255, 255, 255));
  EXPECT_EQ(canvas.rgb(inner.x + inner.w / 2, inner.y + inner.h / 2), rgbOf(120, 110, 90));
  // The title menu is not drawn under it.
  EXPECT_EQ(canvas.rgb(1200, 280), rgbOf(32, 18, 4));
}

// Two frames are rendered, one empty and one with a password and status, and their pixels are
// diffed. A change outside the password row and the status band fails the test.
TEST_F(LoginDialogs, ChangePasswordDrawsMaskedFieldsAndTheStatusInsideItsBox) {
  openChangePassword();
  ChangePasswordState& d = *app().changePasswordDialog;
  app().renderer->clear();
  app().renderLoginScreens();
  const Canvas empty(app());
  d.fields[1] = "secret1";
  // Focus is kept on the name as in the first frame, so the focus drawing does not count as a
  // change.
  d.focus = 0;
  d.status = "The server did not answer the change-password request.";
  app().renderer->clear();
  app().renderLoginScreens();
  const Canvas filled(app());
  // The password row shows its mask from x 603 on; the status sits between
  // y 414 and 472 around the box's middle.
  int changedRow = 0;
  int changedStatus = 0;
  int changedElsewhere = 0;
  for (int y = 180; y < 540; ++y) {
    for (int x = 430; x < 850; ++x) {
      if (empty.rgb(x, y) == filled.rgb(x, y)) continue;
      if (y >= 271 && y < 305 && x >= 603) {
        ++changedRow;
      } else if (y >= 414 && y < 472 && x >= 456 && x < 822) {
        ++changedStatus;
      } else {
        ++changedElsewhere;
      }
    }
  }
  EXPECT_GT(changedRow, 20);
  EXPECT_GT(changedStatus, 50);
  EXPECT_EQ(changedElsewhere, 0);
}

// The demo's character parts in the installation, for the preview.
void writeCharacterParts(test::AppHarness& harness) {
  // Writes the demo's character archive, then one archive per sheet of each part kind, each
  // holding a single sprite built from that sheet's frames. The bytes are copied into strings for
  // writeFile.
  const test::CharacterDataSpec characters = test::demo::demoCharacterData();
  const auto asText = [](const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); };
  harness.writeFile("assets/data/char.dat", asText(test::makeDatArchive(test::characterArchiveEntries(characters))));
  for (const test::PartKindSpec& kind : characters.kinds) {
    for (std::size_t n = 0; n < kind.sheets.size(); ++n) {
      const int sheet = static_cast<int>(n);
      harness.writeFile("assets/data/" + test::partSheetFileName(kind.kind, sheet),
                        asText(test::makeDatArchive({{test::partSpriteName(kind.kind, sheet),
                                                      test::makeEpfSprite(kind.sheets[n].frames)}})));
    }
  }
}

class NewCharacterPreview : public ::testing::Test {
 protected:
  // The part files are written before the app starts, and the new character screen is then opened
  // from title entry 0.
  void SetUp() override {
    writeCharacterParts(harness);
    harness.start();
    app().screenState = kScreenLogin;
    app().loginScreens->titleSelection = 0;
    app().handleEvent(keyDownEvent(SDL_SCANCODE_RETURN));
  }
  Application& app() { return harness.app(); }
  // The preview's pixels around its anchor point.
  std::vector<std::uint32_t> preview() {
    app().renderer->clear();
    app().renderLoginScreens();
    const Canvas canvas(app());
    std::vector<std::uint32_t> out;
    for (int y = 360; y < 450; ++y) {
      for (int x = 225; x < 295; ++x) out.push_back(canvas.rgb(x, y));
    }
    return out;
  }
  test::AppHarness harness;
};

// Swatch 0 takes hair palette colour 132, swatch 4 takes 140, and so on, each opaque.
TEST_F(NewCharacterPreview, SwatchesTakeTheirColoursFromTheHairPalette) {
  const test::CharacterDataSpec characters = test::demo::demoCharacterData();
  const test::PaletteSpec* hair = nullptr;
  for (const test::PartKindSpec& kind : characters.kinds) {
    if (kind.kind == "Hair") hair = &kind.palettes.at(0);
  }
  ASSERT_NE(hair, nullptr);
  const NewCharacterState& s = *app().newCharacterScreen;
  const struct {
    int swatch, index;
  } cases[] = {{0, 132}, {4, 140}, {11, 36}, {15, 108}};
  for (const auto& c : cases) {
    const test::PaletteColor& p = hair->colors.at(static_cast<std::size_t>(c.index));
    EXPECT_EQ(s.swatches[static_cast<std::size_t>(c.swatch)], rgba(p.r, p.g, p.b, 255)) << c.swatch;
  }
}

TEST_F(NewCharacterPreview, TheFigureStandsOnItsAnchorTurnsAndWalks) {
  NewCharacterState& s = *app().newCharacterScreen;
  // The parts must load, or the preview would show only the box.
  ASSERT_TRUE(app().ensureCharacterParts());
  const std::vector<std::uint32_t> front = preview();
  // The block's top-left pixel is taken as the box's colour, and more than 200 differing pixels
  // count as a figure.
  const std::uint32_t plate = front.front();  // the plain box, left above the figure
  int figure = 0;
  for (std::uint32_t p : front) figure += p != plate ? 1 : 0;
  EXPECT_GT(figure, 200);
  // The demo's walk has four frames of 0.15652 s.
  s.clock = 0.16;
  const std::vector<std::uint32_t> stepping = preview();
  EXPECT_NE(stepping, front);
  // 4 × 0.15652 + 0.01 = 0.63608 s gives frame 4, which wraps to frame 0.
  s.clock = 4 * 0.15652 + 0.01;
  EXPECT_EQ(preview(), front);  // the fifth frame is the first again
  s.clock = 0.0;
  s.facing = 0;
  EXPECT_NE(preview(), front);  // seen from behind
  s.facing = 7;                 // outside 0..3: the front
  EXPECT_EQ(preview(), front);
  // Another hair part changes the figure; the demo has the first male ones.
  s.facing = 2;
  // Hair cell 1 picks another part, which changes the figure.
  s.hair = 1;
  EXPECT_NE(preview(), front);
}

}  // namespace
}  // namespace tavrin::core
