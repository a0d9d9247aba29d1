// The one application window.
#pragma once

#include <SDL.h>

#include <string>

namespace tavrin {

class Window {
 public:
  // Creates a centred, shown, resizable window and sets its icon from
  // "assets/textures/app_icon.png" when that loads. Throws
  // std::runtime_error "Failed to create window: <SDL error>".
  Window(const std::string& title, int width, int height);
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  ~Window();

  SDL_Window* get() const { return window_; }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  SDL_Window* window_ = nullptr;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace tavrin
