// The logout, throw and disconnected confirmations, and the routing of the
// game screen's events to the small modal windows.
#include <SDL.h>

#include <exception>

#include "client/net/game_session.h"
#include "client/render/renderer.h"
#include "client/shell/application.h"
#include "client/shell/session_counter_copies.h"
#include "client/windows/confirmations.h"
#include "client/windows/confirmations_state.h"
#include "client/windows/window_kit.h"

namespace tavrin::core {
namespace {

constexpr Color kWhite = 0xffffffffu;
constexpr Color kBoxFill = 0xf52c2020u;
constexpr Color kBoxOutline = 0xffd6c8c8u;
constexpr Color kGreenFill = 0xff3c6838u;
constexpr Color kGreenBorder = 0xffc8e2c8u;
constexpr Color kRedFill = 0xff3c3c78u;
constexpr Color kRedBorder = 0xffc8c8e2u;

// Keys are compared by their place on the keyboard (scancodes), whatever
// the layout maps there.
bool isConfirmKey(SDL_Scancode k) {
  return k == SDL_SCANCODE_Y || k == SDL_SCANCODE_RETURN || k == SDL_SCANCODE_KP_ENTER;
}
bool isRefuseKey(SDL_Scancode k) { return k == SDL_SCANCODE_N || k == SDL_SCANCODE_ESCAPE; }

bool isLeftPress(const SDL_Event& e) {
  return e.type == SDL_MOUSEBUTTONDOWN && e.button.button == SDL_BUTTON_LEFT;
}

}  // namespace

// The common frame: dimmed canvas, box, message lines centred in the box,
// green left and red right button with white labels.
void Application::drawConfirmFrame(Color dim, const std::vector<ConfirmLine>& lines, const std::string& left,
                                   const std::string& right) {
  if (!renderer) return;
  renderer->fillRect(0, 0, kCanvasWidth, kCanvasHeight, dim);
  renderer->fillRect(kConfirmBox.x, kConfirmBox.y, kConfirmBox.w, kConfirmBox.h, kBoxFill);
  renderer->drawRect(kConfirmBox.x, kConfirmBox.y, kConfirmBox.w, kConfirmBox.h, kBoxOutline);
  const resource::Font* font = uiFont && uiFont->get() ? uiFont.get() : nullptr;
  if (font) {
    for (const ConfirmLine& line : lines) {
      if (const Texture* text = renderer->text(*font, line.text, line.colour)) {
        renderer->draw(*text, kConfirmBox.x + (kConfirmBox.w - text->width()) / 2, line.y);
      }
    }
  }
  drawButtonBox(*this, kConfirmLeftButton, left, kGreenFill, kGreenBorder, font, false);
  drawButtonBox(*this, kConfirmRightButton, right, kRedFill, kRedBorder, font, false);
}

void Application::renderLogoutConfirm() {
  drawConfirmFrame(0x96000000u, {{"Are you sure to logout?", 305, kWhite}}, "Yes (Y)", "No (N)");
}

void Application::renderThrowConfirm() {
  throwConfirm->yesRect = kConfirmLeftButton;
  throwConfirm->noRect = kConfirmRightButton;
  drawConfirmFrame(0x96000000u, {{"Are you sure you want to throw this?", 305, kWhite}}, "Yes", "No");
}

void Application::renderDisconnectedDialog() {
  drawConfirmFrame(0xaa000000u,
                   {{"Disconnected from server.", 299, 0xffdcdcffu}, {"Please re-login.", 331, 0xfff5ebebu}},
                   "Re-login", "Exit");
}

void Application::closeThrowConfirm(bool confirmed) {
  const int slot = throwConfirm->slot;
  throwConfirm->open = false;
  throwConfirm->slot = 0;
  throwConfirm->yesRect = SDL_Rect{0, 0, 0, 0};
  throwConfirm->noRect = SDL_Rect{0, 0, 0, 0};
  playSound(408);
  if (confirmed && slot >= 1 && session) session->throwItem(slot, 1);
}

void Application::updateThrowPrompt() {
  if (!session || session->throwPromptCounter == throwConfirm->seenCounter) return;
  throwConfirm->seenCounter = session->throwPromptCounter;
  throwConfirm->slot = session->throwPromptValue;
  throwConfirm->open = throwConfirm->slot > 0;
}

// The modal boxes take every key while they are shown: the notice box, then
// the logout and the throw confirmations, then the paper popup. The link
// dialog's Escape belongs to the window keys of the in-game chain, after the
// text entry.
bool Application::handleModalWindowKey(const SDL_Event& event) {
  if (event.type != SDL_KEYDOWN) return false;
  const SDL_Scancode k = event.key.keysym.scancode;
  if (confirmations->noticeBoxOpen) return handleNoticeBoxKey(event);
  if (confirmations->logoutConfirmOpen) {
    if (isConfirmKey(k)) {
      confirmations->logoutConfirmOpen = false;
      returnToLogin();
    } else if (isRefuseKey(k)) {
      confirmations->logoutConfirmOpen = false;
    }
    return true;
  }
  if (throwConfirm->open) {
    if (isConfirmKey(k)) {
      closeThrowConfirm(true);
    } else if (isRefuseKey(k)) {
      closeThrowConfirm(false);
    }
    return true;
  }
  return handlePaperKey(event);
}

bool Application::handleModalWindowMouse(const SDL_Event& event) {
  if (isLeftPress(event)) {
    const int x = event.button.x;
    const int y = event.button.y;
    if (confirmations->noticeBoxOpen) return handleNoticeBoxMouse(event);
    if (throwConfirm->open) {
      if (throwConfirm->yesRect.w > 0 && pointInRect(throwConfirm->yesRect, x, y)) {
        closeThrowConfirm(true);
      } else if (throwConfirm->noRect.w > 0 && pointInRect(throwConfirm->noRect, x, y)) {
        closeThrowConfirm(false);
      }
      return true;
    }
    if (handleLinkDialogMouse(event)) return true;
    if (confirmations->logoutConfirmOpen) {
      if (pointInRect(kConfirmLeftButton, x, y)) {
        confirmations->logoutConfirmOpen = false;
        returnToLogin();
      } else if (pointInRect(kConfirmRightButton, x, y)) {
        confirmations->logoutConfirmOpen = false;
      }
      return true;
    }
    return false;
  }
  // Motion, wheel and releases: the notice box's drags and scrolling.
  return handleNoticeBoxMouse(event);
}

bool Application::confirmationsDrawnAt(int x, int y) const {
  return (throwConfirm->open || confirmations->logoutConfirmOpen) && pointInRect(kConfirmBox, x, y);
}

std::span<const CounterCopy> Application::confirmationsCounterCopies() {
  static const CounterCopy kCopies[] = {
      {"throwPromptCounter", &net::GameSession::throwPromptCounter, "the throw confirmation",
       [](Application& a) -> int& { return a.throwConfirm->seenCounter; }, CopyAtReset::TakeOver},
  };
  return kCopies;
}

}  // namespace tavrin::core
