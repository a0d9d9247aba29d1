// The one SDL renderer and the drawing operations every routine goes through.
// Drawing calls return SDL's result and never throw; creation failures throw.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>

#include "client/render/color.h"
#include "client/render/font.h"
#include "client/render/picture_pieces.h"
#include "client/render/scale_filter.h"
#include "client/render/texture.h"
#include "client/render/window.h"

namespace tavrin {

class TextCache;

class Renderer {
 public:
  // Tries `driverName` first when it is not empty (accelerated, vsync), then
  // lets SDL choose. Throws "Failed to create renderer: <SDL error>".
  Renderer(Window& window, const std::string& driverName);
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;
  ~Renderer();

  SDL_Renderer* get() const { return renderer_; }
  // Name of the driver SDL really chose; empty when it could not be read.
  const std::string& name() const { return name_; }
  // The textures made on this renderer; those still alive when it goes are
  // released with it, and those let go of during a frame are destroyed
  // after it is presented.
  TextureRegistry& textureRegistry() { return textures_; }

  // clear() begins a frame: the textures let go of before it (by a frame
  // never presented, too) are destroyed first. present() ends it: after
  // presenting, the textures let go of during the frame are destroyed and
  // the text cache keeps within its bounds.
  void clear();
  void present();
  void setClip(const SDL_Rect& rect);
  void resetClip();

  int fillRect(int x, int y, int w, int h, Color color);
  int drawRect(int x, int y, int w, int h, Color color);
  void fillRoundedRect(int x, int y, int w, int h, int radius, Color color);

  int draw(const Texture& texture, int x, int y);
  int drawWithAlpha(const Texture& texture, int x, int y, int alpha);
  int drawScaled(const Texture& texture, int x, int y, int w, int h);
  int drawScaledWithAlpha(const Texture& texture, int x, int y, int w, int h, int alpha);
  int copy(const Texture& texture, const SDL_Rect* src, const SDL_Rect* dst);
  int copyWithAlpha(const Texture& texture, const SDL_Rect* src, const SDL_Rect* dst, int alpha);
  // `texture` at x, y, unscaled, drawn as `pieces` of it say: its opaque
  // pieces without blending, its translucent ones blended, the rest not at
  // all. While the canvas is scaled by a whole number each of its pixels
  // covers whole pixels of the window, and the pieces are sampled nearest:
  // a linear sample at a piece's edge would take in the pixel beyond it,
  // and an opaque piece, its alpha dropped, would show a clear neighbour's
  // colour as a dark seam. While the canvas is scaled by a fraction, pieces
  // side by side could leave a line between them: then the whole texture is
  // drawn blended, sampled with `filter` (the one it was made with).
  void drawPieces(const Texture& texture, const PicturePieces& pieces, int x, int y, ScaleFilter filter);
  int drawRotated(const Texture& texture, int x, int y, double angle, int centerX, int centerY,
                  Uint8 alpha);

  // The texture of `text` in `font` and `color`, rasterised and uploaded
  // the first time and then taken from the text cache; valid until the
  // next present() or clear(). Null when the text cannot be rendered (an
  // empty text renders as one space); such a text is tried again in a later
  // frame, not again in the same one. Nothing throws.
  const Texture* text(const resource::Font& font, const std::string& text, Color color);
  const Texture* textSolid(const resource::Font& font, const std::string& text, Color color);
  // Blended (anti-aliased) text, a new texture each call; an empty text
  // renders as one space. For textures a caller keeps itself.
  Texture renderText(const resource::Font& font, const std::string& text, Color color);
  // Solid (one colour, no anti-aliasing) text, likewise.
  Texture renderTextSolid(const resource::Font& font, const std::string& text, Color color);
  // Texts rasterised so far by every renderer of the process.
  static std::uint64_t textRenderCount();
  // The next `count` texts this renderer rasterises fail as they do when
  // SDL_ttf cannot render them (for the tests of what a failed text leaves).
  void failTextRenders(int count) { failingTextRenders_ = count; }
  const TextCache& textCache() const { return *textCache_; }

 private:
  const Texture* cachedText(const resource::Font& font, const std::string& text, Color color, bool solid);
  void endFrame();
  // Counts a rasterisation; false when it is to fail.
  bool rasterise();

  SDL_Renderer* renderer_ = nullptr;
  std::string name_;
  TextureRegistry textures_;
  // After the registry: its entries go first.
  std::unique_ptr<TextCache> textCache_;
  int failingTextRenders_ = 0;
};

}  // namespace tavrin
