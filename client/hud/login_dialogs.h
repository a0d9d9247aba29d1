// The two forms that open from the title menu besides the login: the new
// character screen and the change password dialog. Their state records,
// fixed tables, layout and the checks that run before anything is sent.
//
// Both forms edit their fields themselves: typing appends whole UTF-8
// characters while they fit, Backspace removes the last whole character, and
// closing a form overwrites every byte of its fields before emptying them.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <string>

#include "client/render/color.h"

namespace tavrin {
class Texture;
}

namespace tavrin::core {

// --- field editing -------------------------------------------------------
// Appends the characters of `typed` one by one while each whole character
// still fits in `maxBytes`; the rest is dropped.
void appendFieldCharacters(std::string& field, const std::string& typed, std::size_t maxBytes);
// Removes the last whole character; nothing for an empty field.
void removeLastFieldCharacter(std::string& field);
// Overwrites every byte with zero, then empties the field.
void wipeField(std::string& field);
// A key pressed in a form of `fieldCount` fields whose field `focus` has the
// keyboard: Backspace edits `focusedField`; Tab, Shift+Tab, Down and Up move
// `focus` round the fields. Return and keypad Enter ask to submit, Escape to
// close; every other key does nothing.
enum class FormKey { None, Submit, Close };
FormKey formKey(SDL_Scancode key, bool shift, std::string& focusedField, int& focus, int fieldCount);

// --- new character screen --------------------------------------------------
inline constexpr std::size_t kNewCharacterNameBytes = 12;
inline constexpr std::size_t kNewCharacterPasswordBytes = 8;
inline constexpr int kNewCharacterHairChoices = 18;
inline constexpr int kNewCharacterFaceChoices = 14;
inline constexpr int kNewCharacterSwatches = 16;
inline constexpr std::array<int, kNewCharacterHairChoices> kMaleHairParts = {0,  1,  2,  3,  8,  14, 15, 17, 20,
                                                                            21, 24, 26, 34, 36, 40, 43, 46, 49};
inline constexpr std::array<int, kNewCharacterHairChoices> kFemaleHairParts = {4,  5,  7,  13, 16, 22, 25, 28, 31,
                                                                              33, 35, 38, 41, 42, 45, 50, 52, 54};
inline constexpr std::array<int, kNewCharacterSwatches> kSwatchDyes = {0,  3,  5,  7,  1,  9,  8,  10,
                                                                      11, 12, 13, 20, 26, 24, 21, 29};
// Colour index of each swatch in the first palette of the hair palette file.
inline constexpr std::array<int, kNewCharacterSwatches> kSwatchPaletteIndices = {
    132, 156, 172, 188, 140, 204, 196, 212, 220, 228, 236, 36, 84, 68, 44, 108};
inline constexpr const char* kTotemDescriptions[4] = {
    "Jujak - The magical bird of fire, and totem of magic. This magical beast uses it's great magical powers to "
    "control and master it's surroundings, and then deliver great damage from far.",
    "Baekho - The great white tiger, the totem of stealth, cunning, and speed. The great Baekho uses it's power and "
    "light magic to quickly subdue it's foe, he is unmatched one on one.",
    "Hyun Moo - The mystical black turtle, and totem of protection and healing. The strong Hyun Moo uses it's "
    "magical abilities to heal and protect, making itself nearly immortal.",
    "Chung Ryong - The powerful blue dragon, and totem of power, strength and battles. This incredible beast it "
    "unmatched in its ability to deliver great damage to large groups of opponents."};
inline constexpr const char* kNewCharacterArtPaths[6] = {
    "assets/ui/create_screen.png",     "assets/ui/create_totems.png",      "assets/ui/create_gender.png",
    "assets/ui/create_hair_male.png", "assets/ui/create_hair_female.png", "assets/ui/create_face.png"};
inline constexpr Color kDefaultSwatch = rgba(120, 110, 90, 255);

struct NewCharacterState {
  bool open = false;
  std::array<std::string, 3> fields;  // 0 name, 1 password, 2 confirmation
  int focus = 0;
  int gender = 0;  // 0 male, 1 female
  int totem = 0;   // 0 Jujak, 1 Baekho, 2 Hyun Moo, 3 Chung Ryong
  int hair = 0;    // cell of the hair grid
  int face = 0;    // face part
  int hairColour = 0;
  int faceColour = 0;
  int facing = 2;
  double clock = 0.0;  // preview animation, seconds while open
  std::string status;
  std::array<Texture*, 6> art{};  // by kNewCharacterArtPaths; held by the texture cache
  bool artLoaded = false;
  std::array<Color, kNewCharacterSwatches> swatches = [] {
    std::array<Color, kNewCharacterSwatches> s{};
    s.fill(kDefaultSwatch);
    return s;
  }();
  bool swatchesLoaded = false;
};

// Empty when the form may be sent, else the first rule it breaks.
std::string checkNewCharacterForm(const std::string& name, const std::string& password,
                                  const std::string& confirmation);
// The hair part a choice means for a gender (1 female, else male).
int newCharacterHairPart(int gender, int hairChoice);
int swatchDye(int swatch);

// The screen is laid out in a 1024x768 space shown on the canvas at
// (160, 0, 960x720).
int newCharacterCanvasX(int artX);
int newCharacterCanvasY(int artY);
// From the mapped (x, y) to the mapped (x + w, y + h), exclusive.
SDL_Rect newCharacterCanvasRect(int x, int y, int w, int h);
// Art-space rectangles of the screen's cells.
SDL_Rect newCharacterTotemArt(int totem);
SDL_Rect newCharacterHairCellArt(int cell);
SDL_Rect newCharacterFaceCellArt(int cell);
SDL_Rect newCharacterHairSwatchArt(int swatch);
SDL_Rect newCharacterFaceSwatchArt(int swatch);
inline constexpr std::array<int, 3> kNewCharacterRowTops = {127, 163, 199};
inline constexpr int kNewCharacterRowHeight = 25;
inline constexpr int kNewCharacterTextX = 379;
inline constexpr int kNewCharacterTextW = 171;
inline constexpr int kNewCharacterPreviewX = 260;
inline constexpr int kNewCharacterPreviewY = 438;
// Seconds a preview frame is shown.
inline constexpr double kNewCharacterFrameSeconds = 0.15652;

// What a left click at canvas (x, y) hits, in the order the screen tests.
enum class NewCharacterHit { None, Field, Totem, Gender, Turn, Hair, Face, HairColour, FaceColour, Create, Cancel };
struct NewCharacterTarget {
  NewCharacterHit hit = NewCharacterHit::None;
  int index = 0;
};
NewCharacterTarget newCharacterTargetAt(int x, int y);

// --- change password dialog -------------------------------------------------
inline constexpr std::size_t kChangePasswordFieldBytes = 15;
inline constexpr SDL_Rect kChangePasswordRect{443, 194, 393, 332};
inline constexpr std::array<int, 4> kChangePasswordRowTops = {228, 271, 314, 358};
inline constexpr int kChangePasswordRowHeight = 34;
inline constexpr int kChangePasswordTextX = 603;
inline constexpr const char* kChangePasswordArtPath = "assets/ui/dialog_changepass.png";

struct ChangePasswordState {
  bool open = false;
  std::array<std::string, 4> fields;  // 0 character name, 1 current, 2 new, 3 confirmation
  int focus = 0;
  std::string status;
  Texture* art = nullptr;  // held by the texture cache
};

std::string checkChangePasswordForm(const std::string& name, const std::string& current,
                                    const std::string& newPassword, const std::string& confirmation);
// Field row under canvas (x, y), or -1.
int changePasswordRowAt(int x, int y);
bool inChangePasswordOk(int x, int y);
bool inChangePasswordCancel(int x, int y);

}  // namespace tavrin::core
