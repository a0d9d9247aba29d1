/*
 * Owns the SDL window: the constructor creates it or throws, and the destructor destroys it. The
 * icon surface is freed right after SDL_SetWindowIcon.
 */
#include "client/render/window.h"

#include <SDL_image.h>

#include <stdexcept>

namespace tavrin {

Window::Window(const std::string& title, int width, int height) : width_(width), height_(height) {
  window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                             height, SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
  if (!window_) throw std::runtime_error(std::string("Failed to create window: ") + SDL_GetError());
  if (SDL_Surface* icon = IMG_Load("assets/textures/app_icon.png")) {
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
  }
  // Asks for input focus for the new window.
  SDL_RaiseWindow(window_);
}

Window::~Window() {
  if (window_) SDL_DestroyWindow(window_);
}

}  // namespace tavrin
