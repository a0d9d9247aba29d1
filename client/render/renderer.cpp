#include "client/render/renderer.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace tavrin {
namespace {

constexpr Uint32 kRendererFlags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC;

Uint8 clampAlpha(int alpha) { return static_cast<Uint8>(std::clamp(alpha, 0, 255)); }

Texture textureFromSurface(SDL_Renderer* renderer, TextureRegistry& registry, SDL_Surface* surface) {
  SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer, surface);
  SDL_FreeSurface(surface);
  if (!tex) {
    throw std::runtime_error(std::string("Renderer::renderText: SDL_CreateTextureFromSurface failed: ") +
                             SDL_GetError());
  }
  return Texture(tex, registry);
}

}  // namespace

Renderer::Renderer(Window& window, const std::string& driverName) {
  if (!driverName.empty()) {
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, driverName.c_str());
    renderer_ = SDL_CreateRenderer(window.get(), -1, kRendererFlags);
    if (!renderer_) {
      SDL_SetHint(SDL_HINT_RENDER_DRIVER, "");
      SDL_Log("Renderer '%s' tidak bisa dibuat (%s) - kembali ke pilihan SDL", driverName.c_str(),
              SDL_GetError());
    }
  }
  if (!renderer_) renderer_ = SDL_CreateRenderer(window.get(), -1, kRendererFlags);
  if (!renderer_) {
    // No accelerated driver at all (a headless display, a machine without a
    // GPU driver): the software renderer still draws every frame.
    renderer_ = SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) throw std::runtime_error(std::string("Failed to create renderer: ") + SDL_GetError());
  }
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer_, &info) == 0 && info.name) name_ = info.name;
}

Renderer::~Renderer() {
  // SDL frees the textures with the renderer: every handle still holding
  // one is emptied first.
  textures_.releaseAll();
  if (renderer_) SDL_DestroyRenderer(renderer_);
}

void Renderer::clear() {
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
}

void Renderer::present() { SDL_RenderPresent(renderer_); }

void Renderer::setClip(const SDL_Rect& rect) { SDL_RenderSetClipRect(renderer_, &rect); }

void Renderer::resetClip() { SDL_RenderSetClipRect(renderer_, nullptr); }

int Renderer::fillRect(int x, int y, int w, int h, Color color) {
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer_, colorR(color), colorG(color), colorB(color), colorA(color));
  const SDL_Rect r{x, y, w, h};
  return SDL_RenderFillRect(renderer_, &r);
}

int Renderer::drawRect(int x, int y, int w, int h, Color color) {
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer_, colorR(color), colorG(color), colorB(color), colorA(color));
  const SDL_Rect r{x, y, w, h};
  return SDL_RenderDrawRect(renderer_, &r);
}

void Renderer::fillRoundedRect(int x, int y, int w, int h, int radius, Color color) {
  if (w <= 0 || h <= 0) return;
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer_, colorR(color), colorG(color), colorB(color), colorA(color));
  const int r = std::min(radius, std::min(w, h) / 2);
  const int R = std::max(r, 0);
  for (int i = 0; i < h; ++i) {
    const double c = i + 0.5;
    double d = 0.0;
    if (c < R) {
      d = R - c;
    } else if (c > h - R) {
      d = c - (h - R);
    }
    int inset = 0;
    if (d > 0 && R > 0) {
      const double q = static_cast<double>(R) * R - d * d;
      const double s = q > 0 ? std::sqrt(q) : 0.0;
      inset = static_cast<int>(std::lround(R - s));
    }
    const int rowWidth = w - 2 * inset;
    if (rowWidth > 0) {
      const SDL_Rect row{x + inset, y + i, rowWidth, 1};
      SDL_RenderFillRect(renderer_, &row);
    }
  }
}

int Renderer::draw(const Texture& texture, int x, int y) {
  const SDL_Rect dst{x, y, texture.width(), texture.height()};
  return SDL_RenderCopy(renderer_, texture.get(), nullptr, &dst);
}

int Renderer::drawWithAlpha(const Texture& texture, int x, int y, int alpha) {
  SDL_SetTextureAlphaMod(texture.get(), clampAlpha(alpha));
  const int rc = draw(texture, x, y);
  SDL_SetTextureAlphaMod(texture.get(), 255);
  return rc;
}

int Renderer::drawScaled(const Texture& texture, int x, int y, int w, int h) {
  const SDL_Rect dst{x, y, w, h};
  return SDL_RenderCopy(renderer_, texture.get(), nullptr, &dst);
}

int Renderer::drawScaledWithAlpha(const Texture& texture, int x, int y, int w, int h, int alpha) {
  SDL_SetTextureAlphaMod(texture.get(), clampAlpha(alpha));
  const int rc = drawScaled(texture, x, y, w, h);
  SDL_SetTextureAlphaMod(texture.get(), 255);
  return rc;
}

int Renderer::copy(const Texture& texture, const SDL_Rect* src, const SDL_Rect* dst) {
  return SDL_RenderCopy(renderer_, texture.get(), src, dst);
}

int Renderer::copyWithAlpha(const Texture& texture, const SDL_Rect* src, const SDL_Rect* dst, int alpha) {
  SDL_SetTextureAlphaMod(texture.get(), clampAlpha(alpha));
  const int rc = SDL_RenderCopy(renderer_, texture.get(), src, dst);
  SDL_SetTextureAlphaMod(texture.get(), 255);
  return rc;
}

int Renderer::drawRotated(const Texture& texture, int x, int y, double angle, int centerX, int centerY,
                          Uint8 alpha) {
  const SDL_Rect dst{x, y, texture.width(), texture.height()};
  const SDL_Point center{centerX, centerY};
  if (alpha != 255) SDL_SetTextureAlphaMod(texture.get(), alpha);
  const int rc = SDL_RenderCopyEx(renderer_, texture.get(), nullptr, &dst, angle, &center, SDL_FLIP_NONE);
  if (alpha != 255) SDL_SetTextureAlphaMod(texture.get(), 255);
  return rc;
}

Texture Renderer::renderText(const resource::Font& font, const std::string& text, Color color) {
  const char* s = text.empty() ? " " : text.c_str();
  SDL_Surface* surface = TTF_RenderUTF8_Blended(font.get(), s, toSdlColor(color));
  if (!surface) {
    throw std::runtime_error(std::string("Renderer::renderText: TTF_RenderUTF8_Blended failed: ") +
                             SDL_GetError());
  }
  return textureFromSurface(renderer_, textures_, surface);
}

Texture Renderer::renderTextSolid(const resource::Font& font, const std::string& text, Color color) {
  const char* s = text.empty() ? " " : text.c_str();
  SDL_Surface* surface = TTF_RenderUTF8_Solid(font.get(), s, toSdlColor(color));
  if (!surface) throw std::runtime_error(SDL_GetError());
  return textureFromSurface(renderer_, textures_, surface);
}

}  // namespace tavrin
