// The new character screen: opening and closing, its one-time art and hair
// swatch loaders, keys, typed text and clicks, and the creation exchange.
#include <SDL.h>

#include <exception>

#include "client/assets/dat_archive.h"
#include "client/assets/pal_file.h"
#include "client/hud/login_dialogs.h"
#include "client/hud/login_screens_state.h"
#include "client/net/game_session.h"
#include "client/net/login_exchanges.h"
#include "client/render/texture_cache.h"
#include "client/shell/application.h"
#include "config/build_settings.h"

namespace tavrin::core {
namespace {

// Fills the art slots once per run: artLoaded is set before the loop, so a slot that failed is not
// retried on a later opening. A slot stays null when there is no texture cache or when its load
// throws, and the drawing code has a fallback for each null slot.
void loadNewCharacterArt(NewCharacterState& screen, TextureCache* textures) {
  if (screen.artLoaded) return;
  screen.artLoaded = true;
  for (std::size_t i = 0; i < screen.art.size(); ++i) {
    screen.art[i] = nullptr;
    if (!textures) continue;
    try {
      screen.art[i] = &textures->load(kNewCharacterArtPaths[i]);
    } catch (const std::exception&) {
      screen.art[i] = nullptr;
    }
  }
  // The screen picture is stretched from its own size onto the canvas.
  if (screen.art[0] && screen.art[0]->get()) SDL_SetTextureScaleMode(screen.art[0]->get(), SDL_ScaleModeLinear);
}

// Reads the hair colour swatches once per run. Every swatch starts as kDefaultSwatch, so a missing
// archive, a missing palette, a short palette or any exception leaves a usable colour in every
// slot.
void loadHairSwatches(NewCharacterState& screen) {
  if (screen.swatchesLoaded) return;
  screen.swatchesLoaded = true;
  screen.swatches.fill(kDefaultSwatch);
  try {
    const DatArchive archive("assets/data/char.dat");
    // The palette entry is looked up under three spellings. The first spelling present is the only
    // one read; the loop breaks there even when that palette fails the size check.
    for (const char* name : {"Hair.pal", "HAIR.PAL", "hair.pal"}) {
      if (!archive.contains(name)) continue;
      const PalFile palettes(archive.entry(name));
      // The first palette must hold at least 256 colours before kSwatchPaletteIndices is used to
      // pick entries from it.
      if (palettes.count() >= 1 && palettes.colors[0].size() >= 256) {
        for (int k = 0; k < kNewCharacterSwatches; ++k) {
          const Rgb& c = palettes.colors[0][static_cast<std::size_t>(kSwatchPaletteIndices[static_cast<std::size_t>(k)])];
          screen.swatches[static_cast<std::size_t>(k)] = rgba(c.r, c.g, c.b, 255);
        }
      }
      break;
    }
  } catch (const std::exception&) {
    // No archive or a bad palette: the default colour stays.
  }
}

}  // namespace

// The loaders run on every opening but return at once after their first run. The form is then
// reset, so each opening starts on field 0 with empty fields, no status and the preview clock at
// zero.
void Application::openNewCharacter() {
  loadNewCharacterArt(*newCharacterScreen, textures.get());
  loadHairSwatches(*newCharacterScreen);
  newCharacterScreen->open = true;
  newCharacterScreen->focus = 0;
  for (std::string& field : newCharacterScreen->fields) wipeField(field);
  newCharacterScreen->status.clear();
  newCharacterScreen->clock = 0.0;
}

// Closing wipes all three fields, including both password fields, so nothing typed outlives the
// screen.
void Application::closeNewCharacter() {
  newCharacterScreen->open = false;
  for (std::string& field : newCharacterScreen->fields) wipeField(field);
  newCharacterScreen->status.clear();
}

void Application::handleNewCharacterEvent(const SDL_Event& event) {
  NewCharacterState& s = *newCharacterScreen;
  if (event.type == SDL_TEXTINPUT) {
    // Field 0 is the name and is capped at kNewCharacterNameBytes; fields 1 and 2 are capped at
    // kNewCharacterPasswordBytes.
    const std::size_t limit = s.focus == 0 ? kNewCharacterNameBytes : kNewCharacterPasswordBytes;
    appendFieldCharacters(s.fields[static_cast<std::size_t>(s.focus)], event.text.text, limit);
    return;
  }
  if (event.type == SDL_KEYDOWN) {
    const bool shift = (SDL_GetModState() & KMOD_SHIFT) != 0;
    std::string& field = s.fields[static_cast<std::size_t>(s.focus)];
    // formKey gets the focused field, the focus index and a field count of 3. Only its Submit and
    // Close results are acted on here.
    const FormKey key = formKey(event.key.keysym.scancode, shift, field, s.focus, 3);
    if (key == FormKey::Submit) submitNewCharacter();
    if (key == FormKey::Close) closeNewCharacter();
    return;
  }
  if (event.type != SDL_MOUSEBUTTONDOWN || event.button.button != SDL_BUTTON_LEFT) return;
  const NewCharacterTarget target = newCharacterTargetAt(event.button.x, event.button.y);
  // A Field hit only moves focus, with no sound. Create and Cancel play their click before acting,
  // and None is silent. Every other choice breaks out of the switch to the shared click below.
  switch (target.hit) {
    case NewCharacterHit::Field:
      s.focus = target.index;
      return;
    case NewCharacterHit::Totem:
      s.totem = target.index;
      break;
    case NewCharacterHit::Gender:
      s.gender = target.index;
      break;
    case NewCharacterHit::Turn:
      // Turn steps the facing through 0 to 3 and wraps: facing 3 becomes (3 + 1) % 4 = 0.
      s.facing = (s.facing + 1) % 4;
      break;
    case NewCharacterHit::Hair:
      s.hair = target.index;
      break;
    case NewCharacterHit::Face:
      s.face = target.index;
      break;
    case NewCharacterHit::HairColour:
      s.hairColour = target.index;
      break;
    case NewCharacterHit::FaceColour:
      s.faceColour = target.index;
      break;
    case NewCharacterHit::Create:
      playUiSound(kUiSoundClick);
      submitNewCharacter();
      return;
    case NewCharacterHit::Cancel:
      playUiSound(kUiSoundClick);
      closeNewCharacter();
      return;
    case NewCharacterHit::None:
      return;
  }
  playUiSound(kUiSoundClick);
}

// The order is fixed: validate the form, require a session, run the creation exchange with the
// login screen's host and port, and on success hand the name to the login form.
void Application::submitNewCharacter() {
  NewCharacterState& s = *newCharacterScreen;
  const std::string problem = checkNewCharacterForm(s.fields[0], s.fields[1], s.fields[2]);
  // An empty string from checkNewCharacterForm means the form passed. Any other text is shown as
  // the status and nothing is sent.
  if (!problem.empty()) {
    s.status = problem;
    return;
  }
  if (!session) {
    s.status = "No connection is available.";
    return;
  }
  // The face is sent as 200 plus its index, so face 3 sends 203. Hair goes through
  // newCharacterHairPart, and both colours are swatch indices mapped through swatchDye. Each value
  // is narrowed to one byte.
  const net::CreateCharacterResult result = net::createCharacter(
      loginScreens->loginHost, loginScreens->loginPort, config::kClientVersion, s.fields[0], s.fields[1],
      static_cast<std::uint8_t>(200 + s.face), static_cast<std::uint8_t>(newCharacterHairPart(s.gender, s.hair)),
      static_cast<std::uint8_t>(swatchDye(s.faceColour)), static_cast<std::uint8_t>(swatchDye(s.hairColour)),
      static_cast<std::uint8_t>(s.gender), static_cast<std::uint8_t>(s.totem), session->exchangeOptions());
  // A nonzero code keeps the screen open with the server's message, so the user can correct the
  // form and try again.
  if (result.code != 0) {
    s.status = result.message;
    return;
  }
  // The name is copied first because closeNewCharacter wipes the fields it would otherwise be read
  // from.
  const std::string name = s.fields[0];
  closeNewCharacter();
  loginScreens->loginId = name;
  // The caret goes after the last character of the carried login id, with no selection anchor.
  loginScreens->loginIdCaret = TextCaret{loginScreens->loginId.size(), kNoAnchor};
  playUiSound(kUiSoundClick);
  setLoginStatus(name + " has been created. You can log in now.", true);
}

}  // namespace tavrin::core
