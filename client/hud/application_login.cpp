// The login flow: title menu actions, the login itself, leaving the game
// back to the title screen, the screen pictures and the caret placement of
// the login form.
#include <SDL.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdlib>
#include <exception>

#include "client/assets/dat_archive.h"
#include "client/hud/login_screens.h"
#include "client/hud/login_screens_state.h"
#include "client/hud/text_edit.h"
#include "client/net/game_session.h"
#include "client/net/login_exchanges.h"
#include "client/render/renderer.h"
#include "client/render/texture_cache.h"
#include "client/shell/application.h"
#include "client/shell/settings_store.h"
#include "client/windows/confirmations_state.h"
#include "client/windows/notice_box.h"
#include "client/world/map_data_state.h"
#include "config/build_settings.h"

namespace tavrin::core {
namespace {

// The canvas x where the login fields' text begins; placeLoginCaret subtracts it from the pointer
// x to get a position within the text.
constexpr int kLoginFieldTextX = 585;
// Pixels of field text that stay visible; placeLoginCaret uses it to rebuild how far a longer text
// is scrolled to the left.
constexpr int kLoginFieldView = 181;

// Loads `path` into an empty slot; a picture that fails stays null and is
// tried again the next time it is wanted.
void loadTextureOnce(TextureCache* textures, Texture*& slot, const char* path) {
  if (slot || !textures) return;
  try {
    // The slot holds the address of the cache's entry; releaseTexture nulls the slot before it
    // asks the cache to drop that path.
    slot = &textures->load(path);
  } catch (const std::exception&) {
    slot = nullptr;
  }
}

// An empty slot means nothing was loaded, so the cache is left alone; otherwise the slot is nulled
// first and then the cache forgets the path.
void releaseTexture(TextureCache* textures, Texture*& slot, const char* path) {
  if (!slot) return;
  slot = nullptr;
  if (textures) textures->remove(path);
}

// Width in pixels of the first `bytes` bytes of `text` as drawn in `font`.
int measure(const resource::Font* font, const std::string& text, std::size_t bytes) {
  return textPrefixWidth(font, text, bytes);
}

}  // namespace

// A login name is stored only when it has 1 to 64 bytes and every byte is printable ASCII
// (32..126); "Ann" passes, while an empty name, a tab or any byte of a multi-byte UTF-8 letter
// fails.
bool isStorableLoginName(const std::string& name) {
  if (name.empty() || name.size() > 64) return false;
  for (unsigned char c : name) {
    if (c < 32 || c > 126) return false;
  }
  return true;
}

// Buttons share one column and are stacked kTitleButtonStep pixels apart, each covering rows
// top..top+kTitleButtonH-1; a point left or right of the column, or in a gap between buttons,
// gives -1.
int titleEntryAt(int x, int y) {
  if (x < kTitleButtonX || x >= kTitleButtonX + kTitleButtonW) return -1;
  for (int i = 0; i < kTitleEntries; ++i) {
    const int top = kTitleButtonY + kTitleButtonStep * i;
    if (y >= top && y <= top + kTitleButtonH - 1) return i;
  }
  return -1;
}

// The status line is centred under the buttons, pulled left so its right edge stays
// kTitleStatusMargin inside the canvas, and never placed left of that margin; if centring gives
// 750 and the right limit is 690, x is 690, and a text wider than the canvas ends up at the
// margin.
int titleStatusX(int textWidth) {
  const int centred = kTitleButtonX + (kTitleButtonW - textWidth) / 2;
  const int rightmost = kCanvasWidth - kTitleStatusMargin - textWidth;
  return std::max(kTitleStatusMargin, std::min(centred, rightmost));
}

void Application::setLoginStatus(const std::string& text, bool ok) {
  loginScreens->loginFormMessage = text;
  loginScreens->loginStatusOk = ok;
}

// Entry 0 opens new character, 1 the login form, 2 change password, 3 and 4 the story and credits
// pages, 5 starts leaving; any other index only shows a red status.
void Application::runTitleMenuAction(int entry) {
  switch (entry) {
    case 0:
      playUiSound(kUiSoundClick);
      openNewCharacter();
      loginScreens->loginFormMessage.clear();
      break;
    case 1:
      playUiSound(kUiSoundClick);
      loginScreens->loginFormOpen = true;
      // Both carets go to the end of the text already typed, with no selection, so reopening the
      // form continues after what was kept.
      loginScreens->loginIdCaret = TextCaret{loginScreens->loginId.size(), kNoAnchor};
      loginScreens->loginPasswordCaret = TextCaret{loginScreens->loginPassword.size(), kNoAnchor};
      loginScreens->loginFormMessage.clear();
      // Focus starts on the password when the ID already holds a storable name, otherwise on the
      // ID.
      loginScreens->loginFocus = isStorableLoginName(loginScreens->loginId) ? 1 : 0;
      break;
    case 2:
      playUiSound(kUiSoundClick);
      openChangePassword();
      break;
    case 3:
    case 4:
      playUiSound(kUiSoundClick);
      // Kind 1 is the story and 2 the credits; storyMode uses the same numbers, and storyPage
      // starts at 1 because pages are counted 1..3.
      loadStoryPages(entry == 3 ? 1 : 2);
      loginScreens->storyMode = entry == 3 ? 1 : 2;
      loginScreens->storyPage = 1;
      loginScreens->loginFormMessage.clear();
      break;
    case 5:
      playUiSound(kUiSoundLeave);
      // Leaving only begins here: the flag is set and its timer starts from zero.
      leaving = true;
      leaveTimer = 0.0;
      break;
    default:
      playUiSound(kUiSoundClick);
      setLoginStatus("Not available yet.", false);
      break;
  }
}

// The loaded flag is set before any load, so a page that fails, or every page when there is no
// cache, stays null and is not retried, unlike loadTextureOnce; paths run story_1..3.png or
// credits_1..3.png.
void Application::loadStoryPages(int kind) {
  if (kind != 1 && kind != 2) return;
  bool& loaded = kind == 1 ? loginScreens->storyPagesLoaded : loginScreens->creditsPagesLoaded;
  if (loaded) return;
  loaded = true;
  std::array<Texture*, 3>& pages = kind == 1 ? loginScreens->storyPages : loginScreens->creditsPages;
  for (int i = 0; i < 3; ++i) {
    const std::string path =
        std::string(kind == 1 ? "assets/ui/story_" : "assets/ui/credits_") + std::to_string(i + 1) + ".png";
    pages[static_cast<std::size_t>(i)] = nullptr;
    if (!textures) continue;
    try {
      pages[static_cast<std::size_t>(i)] = &textures->load(path);
    } catch (const std::exception&) {
    }
  }
}

// The splash is wanted on the splash state and on any state outside the known range; the login
// background and button on every state except splash and in-game, so an out-of-range state keeps
// both sets; pictures not wanted are released from the cache.
void Application::updateLoginArt() {
  TextureCache* cache = textures.get();
  const bool wantSplash = screenState == kScreenSplash || screenState < 0 || screenState > kScreenInGame;
  const bool wantLoginArt = screenState != kScreenSplash && screenState != kScreenInGame;
  if (wantSplash) {
    loadTextureOnce(cache, loginScreens->splashTexture, "assets/ui/splash.png");
  } else {
    releaseTexture(cache, loginScreens->splashTexture, "assets/ui/splash.png");
  }
  if (wantLoginArt) {
    loadTextureOnce(cache, loginScreens->loginBackgroundTexture, "assets/ui/login_background.png");
    loadTextureOnce(cache, loginScreens->loginButtonTexture, "assets/ui/button.png");
  } else {
    releaseTexture(cache, loginScreens->loginBackgroundTexture, "assets/ui/login_background.png");
    releaseTexture(cache, loginScreens->loginButtonTexture, "assets/ui/button.png");
  }
}

// Gives focus to field 0 (ID) or 1 (password) and moves its caret to the character boundary
// nearest pointerX; without a usable font only the focus, the cleared selection and the blink
// restart take effect.
void Application::placeLoginCaret(int field, int pointerX) {
  loginScreens->loginFocus = field;
  const std::string& text = field == 0 ? loginScreens->loginId : loginScreens->loginPassword;
  TextCaret& caret = field == 0 ? loginScreens->loginIdCaret : loginScreens->loginPasswordCaret;
  // The password is measured as the mask the form shows: one '*' a byte.
  const std::string measured = field == 0 ? loginScreens->loginId : std::string(loginScreens->loginPassword.size(), '*');
  const resource::Font* font = uiFont && uiFont->get() ? uiFont.get() : nullptr;
  if (font) {
    if (text.empty()) {
      caret.caret = 0;
    } else {
      // A caret that lies past the end of the text is clamped to the text's length before it is
      // measured.
      const std::size_t current = std::min<std::size_t>(static_cast<std::size_t>(caret.caret), text.size());
      const int whole = measure(font, measured, measured.size());
      // Scroll is 0 while the text fits, otherwise how far the caret lies past the visible width,
      // capped by how far the whole text does; with whole 300, caret at 250 and view 181, scroll
      // is min(119, 69) = 69.
      const int scroll =
          std::min(std::max(0, whole - kLoginFieldView), std::max(0, measure(font, measured, current) - kLoginFieldView));
      // The pointer's x as an offset into the full, unscrolled line.
      const int target = pointerX - kLoginFieldTextX + scroll;
      if (target <= 0) {
        caret.caret = 0;
      } else {
        // Boundary 0 starts as best with distance equal to target, and later boundaries must be
        // strictly closer, so ties go to the earlier position; the walk reaches text.size(), so a
        // click past the end lands after the last character.
        std::size_t best = 0;
        int bestDistance = target;
        for (std::size_t b = nextCharPos(text, 0);; b = nextCharPos(text, b)) {
          const int distance = std::abs(measure(font, measured, b) - target);
          if (distance < bestDistance) {
            best = b;
            bestDistance = distance;
          }
          if (b >= text.size()) break;
        }
        caret.caret = best;
      }
    }
  }
  caret.anchor = kNoAnchor;
  restartFieldBlink();
}

void Application::submitLogin() {
  if (loginScreens->loginId.empty()) {
    setLoginStatus("Enter a username.", false);
    return;
  }
  if (loginScreens->loginPassword.empty()) {
    setLoginStatus("Enter a password.", false);
    return;
  }
  // The state changes before drawing so the title menu's second button reads "CONNECTING..." in
  // the frame drawn below.
  screenState = kScreenLoggingIn;
  loginScreens->loginFormMessage.clear();

  // One frame is drawn and presented by hand before the login call, so the dimmed menu and
  // "Logging in..." show while the call runs.
  if (renderer) {
    renderer->clear();
    renderTitleMenu();
    renderer->fillRect(0, 0, kCanvasWidth, kCanvasHeight, rgba(0, 0, 0, 130));
    if (uiFont && uiFont->get()) {
      if (const Texture* text = renderer->text(*uiFont, "Logging in...", rgba(255, 255, 255))) {
        // Text textures are drawn at their size divided by the UI scale divisor, then centred on
        // the canvas.
        const int w = text->width() / uiScaleDivisor(uiScale);
        const int h = text->height() / uiScaleDivisor(uiScale);
        drawTextTexture(*text, (kCanvasWidth - w) / 2, (kCanvasHeight - h) / 2);
      }
    }
    renderer->present();
  }

  // A missing session is reported the same way as an unreachable server.
  if (!session) {
    setLoginStatus("Cannot connect to the server. It may be offline - please try again.", false);
    screenState = kScreenLogin;
    return;
  }
  const net::LoginResult login =
      session->login(loginScreens->loginHost, loginScreens->loginPort, config::kClientVersion, loginScreens->loginId, loginScreens->loginPassword);
  // Code 1 is a rejection whose message is shown; any other nonzero code counts as a connection
  // failure, and its message goes only to the log.
  if (login.code == 1) {
    setLoginStatus("Login rejected: " + login.message, false);
    screenState = kScreenLogin;
    return;
  }
  if (login.code != 0) {
    if (!login.message.empty()) SDL_Log("Login failed: %s", login.message.c_str());
    setLoginStatus("Cannot connect to the server. It may be offline - please try again.", false);
    screenState = kScreenLogin;
    return;
  }
  // A successful login must also have prepared the map-server handoff; without it the login
  // connection is closed and the form comes back.
  if (!session->handoffReady) {
    setLoginStatus("Logged in, but didn't receive a valid map-server handoff.", false);
    session->closeLoginConnection();
    screenState = kScreenLogin;
    return;
  }

  // What is left of an earlier session goes before the entry, so that what
  // the map server sends during the entry stays.
  resetSession();
  const net::LoginResult entry = session->enterMapServer(loginScreens->loginId);
  if (entry.code != 0) {
    setLoginStatus("Map-server connection failed: " + entry.message, false);
    session->closeLoginConnection();
    screenState = kScreenLogin;
    return;
  }

  // On success the form closes, and the ID is written to settings only when storable; this path
  // stores no password.
  playUiSound(kUiSoundEntered);
  networkStatusText = "Logged in as " + loginScreens->loginId;
  screenState = kScreenInGame;
  loginScreens->loginFormOpen = false;
  if (isStorableLoginName(loginScreens->loginId)) {
    settings->setString("login.lastName", loginScreens->loginId);
    settings->save(config::kSettingsPath, config::kFileMaskByte);
  }
  // The login music is halted only when it was loaded.
  if (loginScreens->loginMusic) Mix_HaltMusic();
}

// Closes the map connection and then the login connection, returns to the login screen with the
// form closed, and clears the status, logout confirmation, notice box and queued notices so none
// shows over the title menu.
void Application::returnToLogin() {
  if (session) {
    session->closeMapConnection();
    session->closeLoginConnection();
  }
  screenState = kScreenLogin;
  // The ID stays for the next login; the password is not kept once the
  // session it opened has ended.
  loginScreens->loginPassword.clear();
  // The caret is reset together with the password, so it cannot point past the emptied text.
  loginScreens->loginPasswordCaret = TextCaret{};
  loginScreens->loginFormMessage.clear();
  loginScreens->loginFormOpen = false;
  confirmations->logoutConfirmOpen = false;
  confirmations->noticeBoxOpen = false;
  noticeBox->text.clear();
  confirmations->noticeQueue.clear();
  noticeBox->placement.positioned = false;
  mapData->refreshPending = false;  // no dimmed view waits for the next game
  resetSession();
  // Login music restarts and loops with no end (-1) when it was loaded.
  if (loginScreens->loginMusic) Mix_PlayMusic(loginScreens->loginMusic, -1);
}

}  // namespace tavrin::core
