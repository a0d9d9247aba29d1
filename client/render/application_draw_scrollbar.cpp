// Interface art from the UI archives and the scrollbar drawn with it.
#include <SDL.h>

#include <exception>

#include "client/assets/epf_sprite.h"
#include "client/assets/ui_archive_set.h"
#include "client/render/draw_geometry.h"
#include "client/render/renderer.h"
#include "client/render/scrollbar_art_state.h"
#include "client/render/texture_cache.h"
#include "client/shell/application.h"

namespace tavrin::core {
namespace {

// A relative path, so it resolves against the working directory.
constexpr const char* kDataFolder = "assets/data";

}  // namespace

Texture* Application::loadUiFrameTexture(const std::string& name, const std::string& sprite, int frame,
                                         const std::string& palette) {
  // Without an archive set or a texture cache there is nothing to decode or keep.
  if (!uiArchives || !textures) return nullptr;
  try {
    const RgbaFrame decoded = uiArchives->decodeFrame(sprite, frame, palette);
    // Empty frames are refused, so the cache never holds a zero-sized texture.
    if (!decoded.valid || decoded.width <= 0 || decoded.height <= 0) return nullptr;
    return &textures->create(name, decoded.width, decoded.height, decoded.pixels);
  } catch (const std::exception&) {
    return nullptr;
  }
}

bool Application::loadScrollbarArt() {
  // Failure is sticky: once the art was found missing, every later call returns false at once
  // without touching the archives again.
  if (scrollbarArt->scrollbarArtFailed || !renderer || !textures) return false;
  // Thumb and middle are the only required pieces; the caps may stay null, so having these two
  // means loading is done.
  if (scrollbarArt->scrollbarThumb && scrollbarArt->scrollbarMiddle) return true;
  // The archive set is opened only the first time any art is needed; if it cannot be opened, the
  // art is marked as failed.
  if (!uiArchives) {
    try {
      uiArchives = std::make_unique<UiArchiveSet>(kDataFolder);
    } catch (const std::exception&) {
      scrollbarArt->scrollbarArtFailed = true;
      return false;
    }
  }
  // The three track pieces are frames 0, 1 and 2 of one sprite; only the thumb names its own
  // palette.
  scrollbarArt->scrollbarTop = loadUiFrameTexture("slide_top", "slidebg.epf", 0);
  scrollbarArt->scrollbarMiddle = loadUiFrameTexture("slide_mid", "slidebg.epf", 1);
  scrollbarArt->scrollbarBottom = loadUiFrameTexture("slide_bot", "slidebg.epf", 2);
  scrollbarArt->scrollbarThumb = loadUiFrameTexture("slide_thumb", "scrbutt.epf", 0, "rbutton.pal");
  if (scrollbarArt->scrollbarThumb && scrollbarArt->scrollbarMiddle) return true;
  scrollbarArt->scrollbarArtFailed = true;
  SDL_Log("Milestone 229: slider art missing (slidebg.epf / scrbutt.epf + slidebg.pal) - scrollbars will not draw");
  return false;
}

bool Application::drawScrollbarArt(const SDL_Rect& track, const SDL_Rect& thumb) {
  if (track.w <= 0 || track.h <= 0 || !loadScrollbarArt()) return false;
  const auto stretch = [&](const Texture* texture, int x, int y, int w, int h) {
    if (texture != nullptr && w > 0 && h > 0) renderer->drawScaled(*texture, x, y, w, h);
  };
  // The top cap's height serves for both caps; a missing top cap gives 0, which leaves the middle
  // to cover the whole track.
  const int capHeight = scrollbarArt->scrollbarTop ? scrollbarArt->scrollbarTop->height() : 0;
  // Caps are drawn only when they leave some middle between them: a track 40 high with 12-pixel
  // caps draws 12 + 16 + 12, while a track 24 high or less gets the middle stretched over all of
  // it.
  if (2 * capHeight < track.h) {
    stretch(scrollbarArt->scrollbarTop, track.x, track.y, track.w, capHeight);
    stretch(scrollbarArt->scrollbarMiddle, track.x, track.y + capHeight, track.w, track.h - 2 * capHeight);
    stretch(scrollbarArt->scrollbarBottom, track.x, track.y + track.h - capHeight, track.w, capHeight);
  } else {
    stretch(scrollbarArt->scrollbarMiddle, track.x, track.y, track.w, track.h);
  }
  // Drawn last, so the thumb lies over the track.
  stretch(scrollbarArt->scrollbarThumb, thumb.x, thumb.y, thumb.w, thumb.h);
  return true;
}

void Application::drawScrollbar(const SDL_Rect& track, int totalRows, int visibleRows, int firstRow,
                                SDL_Rect& trackOut, SDL_Rect& thumbOut, int numerator, int denominator) {
  // Cleared first, so after any early return the caller sees empty rectangles and knows nothing
  // was drawn.
  trackOut = SDL_Rect{0, 0, 0, 0};
  thumbOut = SDL_Rect{0, 0, 0, 0};
  if (track.w <= 0 || track.h <= 0 || numerator <= 0 || denominator <= 0 || !loadScrollbarArt()) return;
  SDL_Rect trackArt{};
  SDL_Rect thumb{};
  // Both textures are non-null here because loadScrollbarArt returned true; their sizes feed the
  // geometry.
  if (!scrollbarGeometry(track, totalRows, visibleRows, firstRow, numerator, denominator, scrollbarArt->scrollbarMiddle->width(),
                         scrollbarArt->scrollbarThumb->width(), scrollbarArt->scrollbarThumb->height(), trackArt, thumb)) {
    return;
  }
  if (!drawScrollbarArt(trackArt, thumb)) return;
  // trackOut is the whole requested track, not the art rectangle, while thumbOut is the thumb as
  // drawn.
  trackOut = track;
  thumbOut = thumb;
}

}  // namespace tavrin::core
