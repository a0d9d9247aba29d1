// Drawing one frame.
#include "client/shell/application.h"

#include <SDL_ttf.h>

namespace tavrin::core {
namespace {

constexpr Color kSplashBackground = 0xFF0C1014u;
constexpr Color kSplashPrompt = 0xDCC8DCE6u;

}  // namespace

void Application::render() {
  if (!renderer) return;
  updateLoginArt();
  renderer->clear();
  if (leaving) {
    renderer->fillRect(0, 0, kCanvasWidth, kCanvasHeight, 0xFF000000u);
    renderer->present();
    return;
  }
  if (screenState == kScreenSplash) {
    renderSplash();
    renderer->present();
    return;
  }
  if (screenState == kScreenLogin || screenState == kScreenLoggingIn) {
    renderLoginScreens();
    renderer->present();
    return;
  }
  // Windows over the game, later drawn on top.
  if (logoutConfirmOpen) renderLogoutConfirm();
  renderLinkDialog();
  if (throwConfirm.open) renderThrowConfirm();
  renderNoticeBox();
  renderer->present();
}

void Application::renderSplash() {
  if (splashTexture) {
    renderer->drawScaled(*splashTexture, 0, 0, kCanvasWidth, kCanvasHeight);
  } else {
    renderer->fillRect(0, 0, kCanvasWidth, kCanvasHeight, kSplashBackground);
  }
  if (!uiFont) return;
  try {
    const Texture text = renderer->renderText(*uiFont, "Click or press any key to continue", kSplashPrompt);
    renderer->draw(text, (kCanvasWidth - text.width()) / 2, 660);
  } catch (const std::exception&) {
    // The prompt is optional; the splash still shows.
  }
}

}  // namespace tavrin::core
