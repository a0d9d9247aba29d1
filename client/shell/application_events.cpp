// Routing of SDL events to the screen that is showing.
#include "client/shell/application.h"

namespace tavrin::core {

void Application::handleEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) handleEvent(event);
}

void Application::handleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      running = false;
      return;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) running = false;
      return;
    case SDL_MOUSEMOTION:
      // SDL reports motion in logical canvas coordinates.
      mouseX = event.motion.x;
      mouseY = event.motion.y;
      return;
    default:
      break;
  }
  if (screenState == kScreenSplash) {
    // Any key or click leaves the splash for the login screens.
    if (event.type == SDL_KEYDOWN || event.type == SDL_MOUSEBUTTONDOWN) screenState = kScreenLogin;
  }
}

}  // namespace tavrin::core
