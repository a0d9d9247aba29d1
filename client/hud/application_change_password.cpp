// The change password dialog of the title screen: opening and closing,
// keys, typed text and clicks, the exchange and the drawing.
#include <SDL.h>

#include <exception>

#include "client/hud/login_dialogs.h"
#include "client/hud/login_screens_state.h"
#include "client/net/game_session.h"
#include "client/net/login_exchanges.h"
#include "client/render/renderer.h"
#include "client/render/text_layout.h"
#include "client/render/texture_cache.h"
#include "client/shell/application.h"
#include "config/build_settings.h"

namespace tavrin::core {

// Each opening puts the focus on the first field, clears the status and the login form's message,
// and wipes all four fields. The art is loaded once and then kept in d.art.
void Application::openChangePassword() {
  ChangePasswordState& d = *changePasswordDialog;
  d.open = true;
  d.focus = 0;
  d.status.clear();
  for (std::string& field : d.fields) wipeField(field);
  loginScreens->loginFormMessage.clear();
  if (!d.art && textures) {
    try {
      d.art = &textures->load(kChangePasswordArtPath);
    } catch (const std::exception&) {
      d.art = nullptr;  // tried again at the next opening
    }
  }
}

// Closing wipes every field, as opening does, and clears the status, so the next opening starts
// empty.
void Application::closeChangePassword() {
  ChangePasswordState& d = *changePasswordDialog;
  d.open = false;
  for (std::string& field : d.fields) wipeField(field);
  d.status.clear();
}

void Application::handleChangePasswordEvent(const SDL_Event& event) {
  ChangePasswordState& d = *changePasswordDialog;
  // The focused field receives both typed text and key handling. The focus must stay within 0..3,
  // the four fields.
  std::string& field = d.fields[static_cast<std::size_t>(d.focus)];
  if (event.type == SDL_TEXTINPUT) {
    // Typed text is added to the focused field only up to kChangePasswordFieldBytes.
    appendFieldCharacters(field, event.text.text, kChangePasswordFieldBytes);
    return;
  }
  if (event.type == SDL_KEYDOWN) {
    const bool shift = (SDL_GetModState() & KMOD_SHIFT) != 0;
    // formKey gets the focused field, the focus and the field count 4. Only its Submit and Close
    // results are acted on here.
    const FormKey key = formKey(event.key.keysym.scancode, shift, field, d.focus, 4);
    if (key == FormKey::Submit) submitChangePassword();
    if (key == FormKey::Close) closeChangePassword();
    return;
  }
  if (event.type != SDL_MOUSEBUTTONDOWN || event.button.button != SDL_BUTTON_LEFT) return;
  const int x = event.button.x;
  const int y = event.button.y;
  // A hit on a field row is tested first and only moves the focus. The OK and Cancel buttons each
  // play a click before they act.
  const int row = changePasswordRowAt(x, y);
  if (row >= 0) {
    d.focus = row;
  } else if (inChangePasswordOk(x, y)) {
    playUiSound(kUiSoundClick);
    submitChangePassword();
  } else if (inChangePasswordCancel(x, y)) {
    playUiSound(kUiSoundClick);
    closeChangePassword();
  }
}

void Application::submitChangePassword() {
  ChangePasswordState& d = *changePasswordDialog;
  // The form is checked locally before anything is sent, so a problem shows in the dialog without
  // any exchange.
  const std::string problem = checkChangePasswordForm(d.fields[0], d.fields[1], d.fields[2], d.fields[3]);
  if (!problem.empty()) {
    d.status = problem;
    return;
  }
  // Without a session there are no exchange options to send with, so the dialog shows a status and
  // stays open.
  if (!session) {
    d.status = "No connection is available.";
    return;
  }
  // The confirmation stays here; only the name and the two passwords go.
  const net::ExchangeResult result = net::changePassword(loginScreens->loginHost, loginScreens->loginPort, config::kClientVersion, d.fields[0],
                                                         d.fields[1], d.fields[2], session->exchangeOptions());
  // A non-zero code keeps the dialog open and shows the returned message as its status.
  if (result.code != 0) {
    d.status = result.message;
    return;
  }
  closeChangePassword();
  playUiSound(kUiSoundClick);
  // The success message goes to the login screen's status, because the dialog has already closed.
  setLoginStatus("Your password has been successfully changed!", true);
}

void Application::renderChangePasswordForm() {
  if (!renderer) return;
  const ChangePasswordState& d = *changePasswordDialog;
  // Dims the whole canvas behind the dialog.
  renderer->fillRect(0, 0, kCanvasWidth, kCanvasHeight, rgba(0, 0, 0, 90));
  const SDL_Rect& box = kChangePasswordRect;
  if (d.art) {
    renderer->drawScaled(*d.art, box.x, box.y, box.w, box.h);
  } else {
    renderer->fillRect(box.x, box.y, box.w, box.h, rgba(58, 40, 22, 235));
    renderer->drawRect(box.x, box.y, box.w, box.h, rgba(170, 120, 55));
  }
  // Without a usable font, only the box is drawn: no fields and no status.
  const resource::Font* font = uiFont && uiFont->get() ? uiFont.get() : nullptr;
  if (!font) return;
  const int scale = uiScaleDivisor(uiScale);
  for (int i = 0; i < 4; ++i) {
    const std::string& field = d.fields[static_cast<std::size_t>(i)];
    // Only field 0 is shown as typed. The others show one '*' per byte, so a multi-byte character
    // shows as several stars.
    std::string shown = i == 0 ? field : std::string(field.size(), '*');
    if (i == d.focus && loginScreens->caretVisible) shown += "|";
    if (shown.empty()) continue;
    if (const Texture* text = renderer->text(*font, shown, rgba(40, 25, 10))) {
      // Text textures are sized in scaled pixels, so dividing by the scale gives the logical
      // pixels used for layout.
      const int h = text->height() / scale;
      const int top = kChangePasswordRowTops[static_cast<std::size_t>(i)];
      drawTextTexture(*text, kChangePasswordTextX, top + (kChangePasswordRowHeight - h) / 2);
    }
  }
  if (d.status.empty()) return;
  // Status lines wrap at 366 logical pixels and stack down from y 414. Each line is centred on x
  // 639 (456 + 183), and the stack stops before a line would pass 472.
  int y = 414;
  for (const std::string& line : wordWrap(font, d.status, 366 * scale)) {
    const Texture* text = renderer->text(*font, line, rgba(170, 30, 20));
    if (!text) break;
    const int w = text->width() / scale;
    const int h = text->height() / scale;
    if (y + h > 472) break;
    drawTextTexture(*text, 456 + 183 - w / 2, y);
    y += h;
  }
}

}  // namespace tavrin::core
