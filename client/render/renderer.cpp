/*
 * Implements the Renderer. It creates the SDL renderer through a chain of fallbacks and brackets
 * each frame between clear() and present(), both of which destroy released textures. Every draw
 * goes through SDL, with small scoped guards that set blend and alpha state for one call and put
 * it back afterwards. Text is rasterised with SDL_ttf only when the text cache misses.
 */
#include "client/render/renderer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <optional>
#include <stdexcept>

#include "client/render/text_cache.h"

namespace tavrin {
namespace {

// Shared by every Renderer in the process and only ever incremented, in rasterise(), counting
// forced failures too.
std::atomic<std::uint64_t> textRenders{0};

constexpr Uint32 kRendererFlags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC;

// Brings any int into the alpha range, so callers may pass computed fades unchecked: 300 becomes
// 255 and -5 becomes 0.
Uint8 clampAlpha(int alpha) { return static_cast<Uint8>(std::clamp(alpha, 0, 255)); }

// An opaque colour is filled without blending (the same pixels, written
// straight); the renderer is left blending either way.
class FillMode {
 public:
  FillMode(SDL_Renderer* renderer, Color color) : renderer_(renderer), opaque_(colorA(color) == 255) {
    SDL_SetRenderDrawBlendMode(renderer_, opaque_ ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, colorR(color), colorG(color), colorB(color), colorA(color));
  }
  // Only an alpha of exactly 255 switched blending off, so only then is it switched back. Either
  // way the renderer leaves the scope in BLEND mode, and the draw colour stays set.
  ~FillMode() {
    if (opaque_) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  }
  FillMode(const FillMode&) = delete;
  FillMode& operator=(const FillMode&) = delete;

 private:
  SDL_Renderer* renderer_;
  bool opaque_;
};

// A texture drawn with an alpha modulation (`setAlpha`: always, else only
// below 255) or turned: the modulation, set back to 255 afterwards, and for
// an opaque texture (made without blending, see TextureCache) blending,
// which a fade or the corners of a turn need, undone afterwards.
class DrawModes {
 public:
  // The alpha modulation is touched only when asked for or below 255, so drawRotated at full alpha
  // leaves it alone. Blending is turned on only when a fade or a turn needs it and the texture
  // reports NONE. If the texture's mode cannot be read, nothing is changed.
  DrawModes(SDL_Texture* texture, Uint8 alpha, bool setAlpha, bool turned)
      : texture_(texture), setAlpha_(setAlpha || alpha != 255) {
    if (!texture_) return;
    if (setAlpha_) SDL_SetTextureAlphaMod(texture_, alpha);
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    if ((alpha != 255 || turned) && SDL_GetTextureBlendMode(texture_, &mode) == 0 && mode == SDL_BLENDMODE_NONE) {
      SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
      blendSet_ = true;
    }
  }
  // The modulation goes back to 255, not to whatever it held before. Blending is turned off again
  // only if this guard turned it on.
  ~DrawModes() {
    if (!texture_) return;
    if (setAlpha_) SDL_SetTextureAlphaMod(texture_, 255);
    if (blendSet_) SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
  }
  DrawModes(const DrawModes&) = delete;
  DrawModes& operator=(const DrawModes&) = delete;

 private:
  SDL_Texture* texture_;
  bool setAlpha_;
  bool blendSet_ = false;
};

// The surface is freed before the result is checked, so it is released on both paths. The error
// message names renderText even when renderTextSolid is the caller.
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

// Tries the named driver forced by hint first, then SDL's own accelerated choice, then software;
// only the last failure throws. After a failed named driver, the hint is cleared so the next
// attempt is not held to it, and the failure is only logged.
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
  textCache_ = std::make_unique<TextCache>();
}

Renderer::~Renderer() {
  // The cache goes first: its entries hold textures tied to textures_ and to this renderer, so
  // they are dropped while both still exist.
  textCache_.reset();
  // SDL frees the textures with the renderer: every handle still holding
  // one is emptied first.
  textures_.releaseAll();
  if (renderer_) SDL_DestroyRenderer(renderer_);
}

void Renderer::clear() {
  // What the previous frame let go of after it was drawn (a frame that was
  // never presented still holds it) goes before this frame draws anything.
  textures_.destroyReleased();
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
}

void Renderer::present() {
  SDL_RenderPresent(renderer_);
  // Cleanup comes after presenting, so textures let go of during the frame outlive the present
  // that draws them.
  endFrame();
}

void Renderer::endFrame() {
  // Eviction runs before the registry, so textures the cache lets go of here are destroyed in this
  // call rather than a frame later.
  textCache_->endFrame();
  textures_.destroyReleased();
}

std::uint64_t Renderer::textRenderCount() { return textRenders.load(); }

void Renderer::setClip(const SDL_Rect& rect) { SDL_RenderSetClipRect(renderer_, &rect); }

void Renderer::resetClip() { SDL_RenderSetClipRect(renderer_, nullptr); }

int Renderer::fillRect(int x, int y, int w, int h, Color color) {
  const FillMode mode(renderer_, color);
  const SDL_Rect r{x, y, w, h};
  return SDL_RenderFillRect(renderer_, &r);
}

int Renderer::drawRect(int x, int y, int w, int h, Color color) {
  const FillMode mode(renderer_, color);
  const SDL_Rect r{x, y, w, h};
  return SDL_RenderDrawRect(renderer_, &r);
}

// Draws one pixel row at a time. Rows within R of the top or bottom are narrowed by a circle of
// radius R measured at the row's centre. The radius is capped at half the shorter side, and a
// negative one gives square corners. With R = 4, row 0 has centre 0.5 and d = 3.5, so s = sqrt(16
// - 12.25) ≈ 1.94 and inset = lround(2.06) = 2; the last row mirrors it.
void Renderer::fillRoundedRect(int x, int y, int w, int h, int radius, Color color) {
  if (w <= 0 || h <= 0) return;
  const FillMode mode(renderer_, color);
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
    // Never negative, since the inset is at most R and R at most w / 2. It is zero, and skipped,
    // when for example w = 2 and the inset is 1.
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

// The alpha is set for this one draw and reset to 255 after; an opaque texture is blended only
// when the alpha is below 255.
int Renderer::drawWithAlpha(const Texture& texture, int x, int y, int alpha) {
  const DrawModes modes(texture.get(), clampAlpha(alpha), true, false);
  return draw(texture, x, y);
}

int Renderer::drawScaled(const Texture& texture, int x, int y, int w, int h) {
  const SDL_Rect dst{x, y, w, h};
  return SDL_RenderCopy(renderer_, texture.get(), nullptr, &dst);
}

int Renderer::drawScaledWithAlpha(const Texture& texture, int x, int y, int w, int h, int alpha) {
  const DrawModes modes(texture.get(), clampAlpha(alpha), true, false);
  return drawScaled(texture, x, y, w, h);
}

int Renderer::copy(const Texture& texture, const SDL_Rect* src, const SDL_Rect* dst) {
  return SDL_RenderCopy(renderer_, texture.get(), src, dst);
}

int Renderer::copyWithAlpha(const Texture& texture, const SDL_Rect* src, const SDL_Rect* dst, int alpha) {
  const DrawModes modes(texture.get(), clampAlpha(alpha), true, false);
  return SDL_RenderCopy(renderer_, texture.get(), src, dst);
}

void Renderer::drawPieces(const Texture& texture, const PicturePieces& pieces, int x, int y, ScaleFilter filter) {
  float scaleX = 1.0f;
  float scaleY = 1.0f;
  SDL_RenderGetScale(renderer_, &scaleX, &scaleY);
  const bool whole = scaleX == std::floor(scaleX) && scaleY == std::floor(scaleY);
  const SDL_ScaleMode sampling =
      whole || filter == ScaleFilter::Nearest ? SDL_ScaleModeNearest : SDL_ScaleModeLinear;
  SDL_ScaleMode current = sampling;
  if (SDL_GetTextureScaleMode(texture.get(), &current) == 0 && current != sampling) {
    // Some drivers sample with the mode the texture has when the queued
    // draws are carried out: those already queued go first. It changes only
    // when the canvas scale turns between whole and fractional.
    SDL_RenderFlush(renderer_);
    SDL_SetTextureScaleMode(texture.get(), sampling);
  }
  // At a fractional scale the pieces are ignored: the whole texture is drawn once, with the blend
  // mode it already has.
  if (!whole) {
    draw(texture, x, y);
    return;
  }
  // The texture's own blend mode is saved and put back at the end; if it cannot be read, the
  // texture ends in BLEND.
  SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
  SDL_GetTextureBlendMode(texture.get(), &mode);
  SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_NONE);
  for (const SDL_Rect& piece : pieces.opaque) {
    const SDL_Rect dst{x + piece.x, y + piece.y, piece.w, piece.h};
    SDL_RenderCopy(renderer_, texture.get(), &piece, &dst);
  }
  SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
  for (const SDL_Rect& piece : pieces.translucent) {
    const SDL_Rect dst{x + piece.x, y + piece.y, piece.w, piece.h};
    SDL_RenderCopy(renderer_, texture.get(), &piece, &dst);
  }
  SDL_SetTextureBlendMode(texture.get(), mode);
}

// Turns the texture by angle degrees about centerX, centerY, measured from x, y. Any nonzero angle
// turns blending on for an opaque texture.
int Renderer::drawRotated(const Texture& texture, int x, int y, double angle, int centerX, int centerY,
                          Uint8 alpha) {
  const SDL_Rect dst{x, y, texture.width(), texture.height()};
  const SDL_Point center{centerX, centerY};
  const DrawModes modes(texture.get(), alpha, false, angle != 0.0);
  return SDL_RenderCopyEx(renderer_, texture.get(), nullptr, &dst, angle, &center, SDL_FLIP_NONE);
}

// Every attempt is counted, failing or not. After failTextRenders(2), the next two calls set an
// SDL error and return false, and the third succeeds.
bool Renderer::rasterise() {
  ++textRenders;
  if (failingTextRenders_ <= 0) return true;
  --failingTextRenders_;
  SDL_SetError("the text was to fail");
  return false;
}

Texture Renderer::renderText(const resource::Font& font, const std::string& text, Color color) {
  const char* s = text.empty() ? " " : text.c_str();
  SDL_Surface* surface = rasterise() ? TTF_RenderUTF8_Blended(font.get(), s, toSdlColor(color)) : nullptr;
  if (!surface) {
    throw std::runtime_error(std::string("Renderer::renderText: TTF_RenderUTF8_Blended failed: ") +
                             SDL_GetError());
  }
  return textureFromSurface(renderer_, textures_, surface);
}

Texture Renderer::renderTextSolid(const resource::Font& font, const std::string& text, Color color) {
  const char* s = text.empty() ? " " : text.c_str();
  SDL_Surface* surface = rasterise() ? TTF_RenderUTF8_Solid(font.get(), s, toSdlColor(color)) : nullptr;
  if (!surface) throw std::runtime_error(SDL_GetError());
  return textureFromSurface(renderer_, textures_, surface);
}

const Texture* Renderer::text(const resource::Font& font, const std::string& text, Color color) {
  return cachedText(font, text, color, false);
}

const Texture* Renderer::textSolid(const resource::Font& font, const std::string& text, Color color) {
  return cachedText(font, text, color, true);
}

// The lookup uses a view of the text, so a hit copies no string. A miss rasterises, and insert
// stores the success or the failure, stamped with this frame.
const Texture* Renderer::cachedText(const resource::Font& font, const std::string& text, Color color, bool solid) {
  const TextQuality quality = solid ? TextQuality::Solid : TextQuality::Blended;
  const TextCache::KeyView key{font.serial(), color, quality, text};
  const TextCache::Entry* known = textCache_->find(key);
  if (known && known->texture) return &*known->texture;
  // A text that failed is tried again in a later frame (a failure may pass),
  // not again in the frame it failed in; only its first failure is logged.
  if (known && known->failedFrame == textCache_->frame()) return nullptr;
  std::optional<Texture> texture;
  try {
    texture.emplace(solid ? renderTextSolid(font, text, color) : renderText(font, text, color));
  } catch (const std::exception& e) {
    // Logged only when no entry existed yet: a text that fails again in a later frame stays
    // silent.
    if (!known) SDL_Log("Text not drawn: %s", e.what());
  }
  TextCache::Entry& entry = textCache_->insert(key, std::move(texture));
  return entry.texture ? &*entry.texture : nullptr;
}

}  // namespace tavrin
