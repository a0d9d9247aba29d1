// The link dialog: a link sent by the server, shown with its check result,
// opened in the system browser only on the player's press.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cctype>

#include "client/net/game_session.h"
#include "client/render/renderer.h"
#include "client/shell/application.h"
#include "client/shell/session_counter_copies.h"
#include "client/windows/confirmations_state.h"
#include "client/windows/link_dialog.h"
#include "client/windows/window_kit.h"

namespace tavrin::core {
namespace {

// Caps on the link: isOpenableUrl rejects longer URLs, and renderLinkDialog shows at most this
// many wrapped lines.
constexpr std::size_t kMaxUrlBytes = 2048;
constexpr std::size_t kMaxUrlLines = 4;

// Each byte of text is lowercased before it is compared, but the prefix is not, so the prefix must
// be given in lowercase; text shorter than the prefix fails.
bool startsWithNoCase(const std::string& text, const char* prefix) {
  std::size_t i = 0;
  for (; prefix[i] != '\0'; ++i) {
    if (i >= text.size()) return false;
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

int fontHeight(const resource::Font* font) { return font && font->get() ? TTF_FontHeight(font->get()) : 0; }

}  // namespace

bool isOpenableUrl(const std::string& url) {
  if (url.empty() || url.size() > kMaxUrlBytes) return false;
  for (char ch : url) {
    const auto c = static_cast<unsigned char>(ch);
    if (c <= 32 || c == 127) return false;
  }
  if (startsWithNoCase(url, "https://")) return url.size() > 8;
  if (startsWithNoCase(url, "http://")) return url.size() > 7;
  return false;
}

// The game session that sent the link ended: the dialog closes and forgets
// the link. (Its counter copy goes back to 0 with the session reset's
// counter copies, where the next map entry starts the session's link
// counter, so the first link of the next session opens the dialog even when
// it arrives during the entry.)
void Application::resetLinkDialog() {
  LinkDialogState& d = *linkDialog;
  d.open = false;
  d.url.clear();
  d.urlValid = false;
  d.openFailed = false;
  d.urlLines.clear();
}

void Application::updateLinkDialog() {
  // The dialog reacts only when the session's counter differs from the copy it last saw. Copying
  // the counter first means each new value opens the dialog once. A value of 0 comes from a
  // session reset, so it closes the dialog instead of showing a link.
  if (!session || session->webLinkCounter == linkDialog->seenCounter) return;
  linkDialog->seenCounter = session->webLinkCounter;
  if (linkDialog->seenCounter == 0) {
    linkDialog->open = false;
    return;
  }
  linkDialog->url = session->webLink.url;
  linkDialog->urlValid = session->webLink.valid;
  linkDialog->openFailed = false;
  // Clearing the cached lines makes renderLinkDialog wrap the new URL on its next draw.
  linkDialog->urlLines.clear();
  linkDialog->open = true;
  playSound(408);
}

void Application::renderLinkDialog() {
  LinkDialogState& d = *linkDialog;
  if (!d.open || !renderer) return;
  // The URL prefers the pixel font and the labels prefer the UI font, and each falls back to the
  // other; with neither font loaded nothing is drawn.
  const resource::Font* uiOnly = uiFont && uiFont->get() ? uiFont.get() : nullptr;
  const resource::Font* urlFont = pixelFont && pixelFont->get() ? pixelFont.get() : uiOnly;
  const resource::Font* labelFont = uiOnly ? uiOnly : urlFont;
  if (!urlFont || !labelFont) return;
  const int urlH = fontHeight(urlFont);
  const int labelH = fontHeight(labelFont);

  // The wrap is cached and redone only after updateLinkDialog clears it. Past four lines, the rest
  // is dropped and the last kept line gets "...".
  if (d.urlLines.empty() && !d.url.empty()) {
    d.urlLines = wordWrap(urlFont, d.url, 636);
    if (d.urlLines.size() > kMaxUrlLines) {
      d.urlLines.resize(kMaxUrlLines);
      d.urlLines.back() += "...";
    }
  }
  const int lineCount = static_cast<int>(d.urlLines.size());
  // A warning line adds labelH + 8 when the URL is invalid, and a failure line adds another labelH
  // + 8. Example: valid, 2 lines, urlH 12, labelH 16, no failure gives 114 + 28 + 16 = 158.
  const int h = (d.urlValid ? 114 : labelH + 122) + (urlH + 2) * lineCount +
                (d.openFailed ? 2 * labelH + 8 : labelH);
  d.dialogRect = SDL_Rect{300, 150, 680, h};
  const SDL_Rect& r = d.dialogRect;
  renderer->fillRect(r.x, r.y, r.w, r.h, 0xf62a1e1cu);
  renderer->drawRect(r.x, r.y, r.w, r.h, 0xffdcc8beu);

  drawTextLine(*this, labelFont, "The server sent a link:", 322, 172, 0xfff5e6e1u);
  const int firstY = 150 + labelH + 38;
  for (int i = 0; i < lineCount; ++i) {
    drawTextLine(*this, urlFont, d.urlLines[static_cast<std::size_t>(i)], 322, firstY + i * (urlH + 2), 0xff96ecffu);
  }
  // Bottom of the last URL line; with no lines it stays at firstY.
  const int belowUrl = firstY + (lineCount > 0 ? (lineCount - 1) * (urlH + 2) + urlH : 0);
  if (!d.urlValid) {
    drawTextLine(*this, labelFont, "Not an http/https link - cannot be opened.", 322, belowUrl + 10, 0xffaaaaffu);
  }
  if (d.openFailed) {
    // When the invalid-link warning is shown, this message goes one line below it.
    drawTextLine(*this, labelFont, "Could not open the browser.", 322,
                 belowUrl + (d.urlValid ? 10 : labelH + 18), 0xffaaaaffu);
  }

  d.closeRect = SDL_Rect{r.x + r.w - 172, r.y + r.h - 66, 150, 44};
  // Only a valid URL gets an Open button; the zero-width rect fails the w >= 1 test in
  // handleLinkDialogMouse, so it cannot be clicked.
  d.openRect = d.urlValid ? SDL_Rect{r.x + r.w - 336, r.y + r.h - 66, 150, 44} : SDL_Rect{0, 0, 0, 0};
  drawButtonBox(*this, d.openRect, "Open in browser", 0xff3e6034u, 0xffece2dcu, labelFont, true, true);
  drawButtonBox(*this, d.closeRect, "Close (Esc)", 0xff5c4a4au, 0xffece2dcu, labelFont, true, true);
}

bool Application::handleLinkDialogMouse(const SDL_Event& event) {
  LinkDialogState& d = *linkDialog;
  if (!d.open || event.type != SDL_MOUSEBUTTONDOWN || event.button.button != SDL_BUTTON_LEFT) return false;
  const int x = event.button.x;
  const int y = event.button.y;
  // Hit rects come from the last render. Open checks the URL again, and only an opener result of 0
  // closes the dialog; a nonzero result or a missing opener shows the failure line. The click is
  // consumed and sounds even when nothing opens.
  if (d.openRect.w >= 1 && pointInRect(d.openRect, x, y)) {
    if (d.urlValid && isOpenableUrl(d.url)) {
      const int result = confirmations->urlOpener ? confirmations->urlOpener(d.url.c_str()) : -1;
      if (result == 0) {
        d.open = false;
      } else {
        d.openFailed = true;
      }
    }
    playSound(408);
    return true;
  }
  if (d.closeRect.w >= 1 && pointInRect(d.closeRect, x, y)) {
    d.open = false;
    playSound(408);
    return true;
  }
  // Other left presses inside the dialog are consumed so they do not reach the windows beneath it;
  // presses outside return false.
  return pointInRect(d.dialogRect, x, y);
}

bool Application::linkDialogDrawnAt(int x, int y) const {
  return linkDialog->open && pointInRect(linkDialog->dialogRect, x, y);
}

// Ties the session's webLinkCounter to the dialog's seen copy, which is set to zero at a session
// reset.
std::span<const CounterCopy> Application::linkDialogCounterCopies() {
  static const CounterCopy kCopies[] = {
      {"webLinkCounter", &net::GameSession::webLinkCounter, "the link dialog",
       [](Application& a) -> int& { return a.linkDialog->seenCounter; }, CopyAtReset::Zero},
  };
  return kCopies;
}

}  // namespace tavrin::core
