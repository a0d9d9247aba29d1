// The updater's small progress window: the status text on one line and a
// progress bar, repainted every 60 ms from the status record.
#pragma once

#include <functional>
#include <string>

struct SDL_Window;
struct SDL_Renderer;
typedef struct _TTF_Font TTF_Font;

namespace tavrin::updater {

inline constexpr int kWindowWidth = 460;
inline constexpr int kWindowHeight = 150;
inline constexpr const char* kWindowTitle = "Tavrin Kelmo - Updater";
inline constexpr const char* kMessageBoxTitle = "Tavrin Kelmo";

// `text` cut at a character boundary and ended with "..." so that it fits
// `maxWidth` as measured by `measure`; unchanged when it fits.
std::string fitWithEllipsis(const std::string& text, int maxWidth,
                            const std::function<int(const std::string&)>& measure);

// Width of the bar's fill inside a frame `frameWidth` wide: the truncated
// product of (frameWidth - 4) and the progress clamped to 0..1.
int barFillWidth(int frameWidth, double progress);

// An error box with the updater's title and no owner window. Without a
// display the text goes to the error stream instead.
void showMessageBox(const std::string& text);

class PatcherWindow {
 public:
  PatcherWindow() = default;
  ~PatcherWindow();
  PatcherWindow(const PatcherWindow&) = delete;
  PatcherWindow& operator=(const PatcherWindow&) = delete;

  // Opens the window centred on the primary screen; false when there is no
  // display (the updater then works without a window).
  bool open();
  bool isOpen() const { return window_ != nullptr; }
  void paint(const std::string& text, double progress);
  void close();

 private:
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  TTF_Font* font_ = nullptr;
  bool ttfStarted_ = false;
};

}  // namespace tavrin::updater
