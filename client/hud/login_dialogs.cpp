/*
 * Helpers behind the login-screen forms, needing no window. Text fields are edited by whole UTF-8
 * characters using nextCharPos and prevCharPos. formKey turns keys into focus moves, deletions,
 * submit or close. The form checks return the first problem as a message, or an empty string when
 * the form passes. The new-character dialog maps art coordinates to the canvas with x * 720 / 768
 * + 160 and y * 720 / 768. It lays out its totem, hair and face cells and swatches, and
 * newCharacterTargetAt hit-tests them in a fixed order. The change-password dialog has its own row
 * and button hit tests.
 */
#include "client/hud/login_dialogs.h"

#include "client/hud/text_edit.h"

namespace tavrin::core {
namespace {

// ASCII letters only; bytes of multi-byte characters are never letters.
bool isLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool inclusive(int v, int lo, int hi) { return v >= lo && v <= hi; }
// Half-open, unlike inclusive.
bool inside(const SDL_Rect& r, int x, int y) { return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h; }

}  // namespace

// Whole characters only: copying stops at the first one that would pass maxBytes. Field "abc",
// limit 4, typed "dé": "d" fits, and the two-byte "é" would make 6, so it stops.
void appendFieldCharacters(std::string& field, const std::string& typed, std::size_t maxBytes) {
  for (std::size_t pos = 0; pos < typed.size();) {
    const std::size_t next = nextCharPos(typed, pos);
    if (field.size() + (next - pos) > maxBytes) return;
    field.append(typed, pos, next - pos);
    pos = next;
  }
}

void removeLastFieldCharacter(std::string& field) {
  if (field.empty()) return;
  // The start of the last whole character, so a multi-byte character goes in one step.
  const std::size_t start = prevCharPos(field, field.size());
  // The bytes leave the buffer as zeros.
  for (std::size_t i = start; i < field.size(); ++i) field[i] = '\0';
  field.resize(start);
}

FormKey formKey(SDL_Scancode key, bool shift, std::string& focusedField, int& focus, int fieldCount) {
  // Without fields nothing changes; this also keeps the modulo below from dividing by zero.
  if (fieldCount < 1) return FormKey::None;
  switch (key) {
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      return FormKey::Submit;
    case SDL_SCANCODE_ESCAPE:
      return FormKey::Close;
    case SDL_SCANCODE_BACKSPACE:
      // Backspace edits the focused field and still returns None.
      removeLastFieldCharacter(focusedField);
      break;
    case SDL_SCANCODE_TAB:
      // Adding fieldCount - 1 steps back one: three fields with focus 0 and shift go to 2.
      focus = (focus + (shift ? fieldCount - 1 : 1)) % fieldCount;
      break;
    case SDL_SCANCODE_DOWN:
      focus = (focus + 1) % fieldCount;
      break;
    case SDL_SCANCODE_UP:
      focus = (focus + fieldCount - 1) % fieldCount;
      break;
    default:
      break;
  }
  return FormKey::None;
}

void wipeField(std::string& field) {
  // Writes through a volatile pointer count as observable, so the compiler must perform each
  // zeroing store before clear().
  volatile char* bytes = field.data();
  for (std::size_t i = 0; i < field.size(); ++i) bytes[i] = '\0';
  field.clear();
}

std::string checkNewCharacterForm(const std::string& name, const std::string& password,
                                  const std::string& confirmation) {
  // Checks run in order and the first failure is returned; lengths are in bytes. Names need 3..12
  // letters, and passwords 3..8 letters or digits.
  if (name.empty()) return "Enter a name for your character.";
  if (name.size() < 3) return "A name must be at least 3 characters long.";
  if (name.size() > 12) return "A name may be at most 12 characters long.";
  for (unsigned char c : name) {
    if (!isLetter(c)) return "A name may use letters only - no digits, spaces or symbols.";
  }
  if (password.empty()) return "Enter a password.";
  if (password.size() < 3) return "A password must be at least 3 characters long.";
  if (password.size() > 8) return "A password may be at most 8 characters long.";
  for (unsigned char c : password) {
    if (!isLetter(c) && !isDigit(c)) return "A password may use letters and digits only.";
  }
  if (confirmation != password) return "The password and its confirmation do not match.";
  return {};
}

int newCharacterHairPart(int gender, int hairChoice) {
  // An out-of-range choice falls back to choice 0; gender 1 uses the female table, any other the
  // male one.
  if (hairChoice < 0 || hairChoice >= kNewCharacterHairChoices) hairChoice = 0;
  const auto& table = gender == 1 ? kFemaleHairParts : kMaleHairParts;
  return table[static_cast<std::size_t>(hairChoice)];
}

int swatchDye(int swatch) {
  if (swatch < 0 || swatch >= kNewCharacterSwatches) swatch = 0;
  return kSwatchDyes[static_cast<std::size_t>(swatch)];
}

// Art x 0 maps to 160 and 768 to 880.
int newCharacterCanvasX(int artX) { return artX * 720 / 768 + 160; }
int newCharacterCanvasY(int artY) { return artY * 720 / 768; }

SDL_Rect newCharacterCanvasRect(int x, int y, int w, int h) {
  const int x0 = newCharacterCanvasX(x);
  const int y0 = newCharacterCanvasY(y);
  // Both edges are mapped and subtracted, so adjacent art rectangles stay adjacent on the canvas.
  return SDL_Rect{x0, y0, newCharacterCanvasX(x + w) - x0, newCharacterCanvasY(y + h) - y0};
}

SDL_Rect newCharacterTotemArt(int totem) {
  // A 2x2 grid: even totems in the left column, totems 0 and 1 in the top row.
  return SDL_Rect{totem % 2 == 0 ? 500 : 559, totem < 2 ? 145 : 201, 50, 50};
}

SDL_Rect newCharacterHairCellArt(int cell) {
  // Nine columns across 771 art pixels and rows 72 or 73 high, with edges from integer division so
  // the cells tile. Cell 10 (c 1, r 1) is x 266, y 410, 86 x 73.
  const int c = cell % 9;
  const int r = cell / 9;
  const int x0 = 181 + 771 * c / 9;
  const int y0 = 338 + 145 * r / 2;
  return SDL_Rect{x0, y0, 181 + 771 * (c + 1) / 9 - x0, 338 + 145 * (r + 1) / 2 - y0};
}

SDL_Rect newCharacterFaceCellArt(int cell) {
  // Seven columns across 465 art pixels, rows 73 high.
  const int c = cell % 7;
  const int r = cell / 7;
  const int x0 = 181 + 465 * c / 7;
  return SDL_Rect{x0, 532 + 73 * r, 181 + 465 * (c + 1) / 7 - x0, 73};
}

SDL_Rect newCharacterHairSwatchArt(int swatch) {
  // Four swatches a row at a 34-pixel pitch, each 30 x 30; the face swatches use the same grid
  // further left.
  return SDL_Rect{812 + 34 * (swatch % 4), 541 + 34 * (swatch / 4), 30, 30};
}

SDL_Rect newCharacterFaceSwatchArt(int swatch) {
  return SDL_Rect{659 + 34 * (swatch % 4), 541 + 34 * (swatch / 4), 30, 30};
}

namespace {

SDL_Rect mapped(const SDL_Rect& art) { return newCharacterCanvasRect(art.x, art.y, art.w, art.h); }

}  // namespace

// The first match wins in this order: fields, totems, gender, turn, hair, faces, swatches, create,
// cancel. The literal ranges are compared to (x, y) directly, while cells and swatches are mapped
// from art first. No match gives the default target.
NewCharacterTarget newCharacterTargetAt(int x, int y) {
  // The three field rows, each with an inclusive y span.
  static constexpr std::array<std::array<int, 2>, 3> kRowSpans = {{{119, 141}, {152, 175}, {186, 209}}};
  for (int i = 0; i < 3; ++i) {
    const auto& span = kRowSpans[static_cast<std::size_t>(i)];
    if (inclusive(x, 374, 553) && inclusive(y, span[0], span[1])) return {NewCharacterHit::Field, i};
  }
  for (int t = 0; t < 4; ++t) {
    const bool column = t % 2 == 0 ? inclusive(x, 628, 674) : inclusive(x, 684, 729);
    const bool row = t < 2 ? inclusive(y, 135, 181) : inclusive(y, 188, 234);
    if (column && row) return {NewCharacterHit::Totem, t};
  }
  if (inclusive(y, 450, 486)) {
    if (inclusive(x, 223, 259)) return {NewCharacterHit::Gender, 0};
    if (inclusive(x, 262, 297)) return {NewCharacterHit::Gender, 1};
  }
  if (inclusive(x, 239, 281) && inclusive(y, 508, 551)) return {NewCharacterHit::Turn, 0};
  for (int i = 0; i < kNewCharacterHairChoices; ++i) {
    if (inside(mapped(newCharacterHairCellArt(i)), x, y)) return {NewCharacterHit::Hair, i};
  }
  for (int j = 0; j < kNewCharacterFaceChoices; ++j) {
    if (inside(mapped(newCharacterFaceCellArt(j)), x, y)) return {NewCharacterHit::Face, j};
  }
  for (int k = 0; k < kNewCharacterSwatches; ++k) {
    if (inside(mapped(newCharacterHairSwatchArt(k)), x, y)) return {NewCharacterHit::HairColour, k};
    // At the same index the hair swatch is tested before the face swatch.
    if (inside(mapped(newCharacterFaceSwatchArt(k)), x, y)) return {NewCharacterHit::FaceColour, k};
  }
  if (inclusive(x, 505, 609) && inclusive(y, 669, 697)) return {NewCharacterHit::Create, 0};
  if (inclusive(x, 667, 772) && inclusive(y, 669, 697)) return {NewCharacterHit::Cancel, 0};
  return {};
}

std::string checkChangePasswordForm(const std::string& name, const std::string& current,
                                    const std::string& newPassword, const std::string& confirmation) {
  // Checks run in order: each field must be filled, the new password needs at least one digit, and
  // the confirmation must match. No length or character-class limits apply here.
  if (name.empty()) return "Enter your character name.";
  if (current.empty()) return "Enter your current password.";
  if (newPassword.empty()) return "Enter a new password.";
  bool digit = false;
  for (unsigned char c : newPassword) digit = digit || isDigit(c);
  if (!digit) return "password must containt at least 1 number";
  if (confirmation != newPassword) return "The new password and its confirmation do not match.";
  return {};
}

int changePasswordRowAt(int x, int y) {
  // x is half-open, 595..781; rows are tested in order, so the first holding y wins.
  if (x < 595 || x >= 782) return -1;
  for (int i = 0; i < 4; ++i) {
    const int top = kChangePasswordRowTops[static_cast<std::size_t>(i)];
    if (y >= top && y < top + kChangePasswordRowHeight) return i;
  }
  return -1;
}

// Both buttons use inclusive bounds and share the row 476..507.
bool inChangePasswordOk(int x, int y) { return inclusive(x, 533, 617) && inclusive(y, 476, 507); }
bool inChangePasswordCancel(int x, int y) { return inclusive(x, 660, 744) && inclusive(y, 476, 507); }

}  // namespace tavrin::core
