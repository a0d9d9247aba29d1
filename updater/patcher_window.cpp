/*
 * Draws the updater's progress window with SDL and SDL_ttf. open creates the window, a renderer
 * and, when a system font is found, the font. paint clears the window, draws the status text cut
 * to one line, and draws a framed progress bar. close releases these in reverse order.
 * fitWithEllipsis and barFillWidth hold the layout arithmetic and use no SDL state.
 */
#include "updater/patcher_window.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/system_fonts.h"

namespace tavrin::updater {

namespace {

constexpr SDL_Color kBackground{28, 22, 14, 255};
constexpr SDL_Color kTextColour{252, 255, 82, 255};
constexpr SDL_Color kFrameColour{90, 72, 40, 255};
constexpr SDL_Color kFillColour{196, 150, 60, 255};
constexpr int kFontSize = 13;

void setColour(SDL_Renderer* r, SDL_Color c) { SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a); }

bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// SDL's dummy and offscreen drivers have no screen, so a message box there could not be seen.
bool headlessVideo() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0);
}

}  // namespace

std::string fitWithEllipsis(const std::string& text, int maxWidth,
                            const std::function<int(const std::string&)>& measure) {
  if (measure(text) <= maxWidth) return text;
  // Character starts; the cut is made before one of them.
  std::vector<std::size_t> cuts{0};
  for (std::size_t i = 1; i < text.size(); ++i) {
    if (!isContinuationByte(text[i])) cuts.push_back(i);
  }
  // Widths grow with the prefix: find the last cut whose prefix fits.
  std::size_t low = 0, high = cuts.size();  // cuts[low] fits (the empty prefix always counts)
  // Binary search over cuts: low always indexes a fitting prefix and high one that is too wide or
  // past the end, so mid never reaches cuts.size(). Example: "abcdef" gives cuts 0..5, low 0, high
  // 6; if "abc..." fits, low becomes 3, and the search goes on between 3 and 6. If even "..."
  // alone is too wide, low stays 0 and the result is "...".
  while (high - low > 1) {
    const std::size_t mid = (low + high) / 2;
    if (measure(text.substr(0, cuts[mid]) + "...") <= maxWidth) {
      low = mid;
    } else {
      high = mid;
    }
  }
  return text.substr(0, cuts[low]) + "...";
}

int barFillWidth(int frameWidth, double progress) {
  if (!(progress > 0.0)) progress = 0.0;  // NaN included
  if (progress > 1.0) progress = 1.0;
  // Two pixels stay free on each side of the frame, matching the bar drawn at frame.x + 2. A
  // 460-wide window gives a 424-pixel frame and 420 inside, so progress 0.5 fills 210.
  const int inner = frameWidth - 4;
  if (inner <= 0) return 0;
  return static_cast<int>(std::trunc(static_cast<double>(inner) * progress));
}

void showMessageBox(const std::string& text) {
  const bool shown = !headlessVideo() &&
                     SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, kMessageBoxTitle, text.c_str(), nullptr) == 0;
  if (!shown) std::fprintf(stderr, "%s: %s\n", kMessageBoxTitle, text.c_str());
}

PatcherWindow::~PatcherWindow() { close(); }

bool PatcherWindow::open() {
  // Releases anything from an earlier open, so open may be called again.
  close();
  window_ = SDL_CreateWindow(kWindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWindowWidth,
                             kWindowHeight, SDL_WINDOW_SHOWN);
  if (!window_) return false;
  renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) {
    close();
    return false;
  }
  // A failed TTF_Init or a missing font still counts as success; paint then draws only the bar.
  if (TTF_Init() == 0) {
    ttfStarted_ = true;
    const std::string fontPath = platform::systemFontPath("segoeui.ttf");
    if (!fontPath.empty()) font_ = TTF_OpenFont(fontPath.c_str(), kFontSize);
  }
  return true;
}

void PatcherWindow::paint(const std::string& text, double progress) {
  if (!renderer_) return;
  int w = kWindowWidth, h = kWindowHeight;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  setColour(renderer_, kBackground);
  SDL_RenderClear(renderer_);

  const int boxLeft = 18, boxTop = 26, boxWidth = w - 36;
  if (font_ && !text.empty()) {
    auto measure = [this](const std::string& s) {
      int tw = 0, th = 0;
      // A measuring failure counts as far too wide, so fitWithEllipsis cuts rather than keeping
      // unmeasured text.
      if (TTF_SizeUTF8(font_, s.c_str(), &tw, &th) != 0) return 1 << 20;
      return tw;
    };
    const std::string shown = fitWithEllipsis(text, boxWidth, measure);
    if (SDL_Surface* surface = TTF_RenderUTF8_Blended(font_, shown.c_str(), kTextColour)) {
      if (SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface)) {
        // The clip keeps the rendered text inside a 26-pixel band from y 26, above the bar frame
        // that starts at y 66.
        const SDL_Rect clip{boxLeft, boxTop, boxWidth, 52 - boxTop};
        const SDL_Rect dst{boxLeft, boxTop, surface->w, surface->h};
        SDL_RenderSetClipRect(renderer_, &clip);
        SDL_RenderCopy(renderer_, texture, nullptr, &dst);
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_DestroyTexture(texture);
      }
      SDL_FreeSurface(surface);
    }
  }

  const SDL_Rect frame{18, 66, w - 36, 88 - 66};
  setColour(renderer_, kFrameColour);
  SDL_RenderDrawRect(renderer_, &frame);
  const int fill = barFillWidth(frame.w, progress);
  if (fill > 0) {
    const SDL_Rect bar{frame.x + 2, frame.y + 2, fill, frame.h - 4};
    setColour(renderer_, kFillColour);
    SDL_RenderFillRect(renderer_, &bar);
  }
  SDL_RenderPresent(renderer_);
}

void PatcherWindow::close() {
  // The font is closed before TTF_Quit, and the renderer is destroyed before its window. Each
  // pointer is cleared, so a second close does nothing.
  if (font_) TTF_CloseFont(font_);
  font_ = nullptr;
  if (ttfStarted_) TTF_Quit();
  ttfStarted_ = false;
  if (renderer_) SDL_DestroyRenderer(renderer_);
  renderer_ = nullptr;
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
}

}  // namespace tavrin::updater
