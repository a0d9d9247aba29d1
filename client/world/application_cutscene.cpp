// The cutscene player: loading a cutscene's stills as textures, starting it
// on the server's request, its clock, Escape and the input it holds back,
// and drawing it over the game in its box.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "client/assets/asset_pack.h"
#include "client/effects/png_frame.h"
#include "client/net/game_session.h"
#include "client/render/renderer.h"
#include "client/render/texture_cache.h"
#include "client/shell/application.h"
#include "client/world/cutscene_player.h"

namespace tavrin::core {
namespace {

constexpr const char* kCutsceneFolder = "assets/cutscenes";
// Each update advances the cutscene clock by at most 0.1 s, so a long stall does not skip shots.
constexpr double kMaxClockStep = 0.1;

RgbaFrame decodeStill(const std::vector<std::uint8_t>& bytes) {
  // Empty bytes yield a default frame, which callers treat as unusable.
  if (bytes.empty()) return {};
  return decodeEffectPng(bytes.data(), bytes.size(), 0, 0);
}

// The asset pack is tried first. If it is closed, lacks the name, or its data will not decode, the
// name is read as a file path.
RgbaFrame readStill(const AssetPack& pack, const std::string& name) {
  RgbaFrame frame;
  std::vector<std::uint8_t> bytes;
  if (pack.isOpen() && pack.read(name, bytes)) frame = decodeStill(bytes);
  if (frame.valid && !frame.pixels.empty()) return frame;
  std::ifstream in(name, std::ios::binary);
  if (!in) return {};
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return decodeStill(bytes);
}

// Maps 0..1 to 0..255 with rounding and clamps values outside that range: 0.5 gives 128.
int alphaOf(double v) { return static_cast<int>(std::clamp(v, 0.0, 1.0) * 255.0 + 0.5); }

}  // namespace

SDL_Rect cutsceneBox(int sizePercent) {
  // The box is the given percentage of the canvas, at least 16 pixels on each side, and centred.
  const int w = std::max(sizePercent * kCanvasWidth / 100, 16);
  const int h = std::max(sizePercent * kCanvasHeight / 100, 16);
  return SDL_Rect{(kCanvasWidth - w) / 2, (kCanvasHeight - h) / 2, w, h};
}

void stopCutscene(CutscenePlayer& player) {
  player.playing = false;
  player.time = 0.0;
}

bool cutsceneCoversScreen(const CutscenePlayer& player) {
  return player.playing && player.size > 99 && player.opacity > 99;
}

bool Application::loadCutscene(int id) {
  CutscenePlayer& p = *cutscenePlayer;
  if (id <= 0) return false;
  // A cutscene that is already loaded with textures is reused as is.
  if (id == p.loadedId && !p.textures.empty()) return true;
  if (!textures) return false;

  Cutscene c = readCutscene(kCutsceneFolder, id, &*assets);
  if (c.shots.empty()) {
    SDL_Log("Milestone 361: cutscene %d has no usable scene in %s/%d", id, kCutsceneFolder, id);
    return false;
  }

  // Textures and sizes are gathered locally and moved into the player only after every still
  // succeeds, so a failure leaves the player's previous cutscene in place.
  std::vector<Texture*> loaded;
  std::vector<int> widths;
  std::vector<int> heights;
  for (std::size_t i = 0; i < c.stills.size(); ++i) {
    const RgbaFrame still = readStill(*assets, c.stills[i]);
    if (!still.valid || still.pixels.empty() || still.width < 1 || still.height < 1) {
      SDL_Log("Milestone 361: cutscene %d still '%s' would not decode", id, c.stills[i].c_str());
      return false;
    }
    char name[64];
    // Each still gets a cache name made from the cutscene id and its index.
    std::snprintf(name, sizeof name, "cutscene_%d_%zu", id, i);
    try {
      Texture& texture = textures->create(name, still.width, still.height, still.pixels);
      // Linear filtering, because the stills are stretched to fit the box.
      SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeLinear);
      loaded.push_back(&texture);
      widths.push_back(texture.width());
      heights.push_back(texture.height());
    } catch (const std::exception&) {
      return false;
    }
  }

  p.cutscene = std::move(c);
  p.textures = std::move(loaded);
  p.widths = std::move(widths);
  p.heights = std::move(heights);
  p.loadedId = id;
  return true;
}

void Application::updateCutscene(double dt) {
  CutscenePlayer& p = *cutscenePlayer;
  // A changed counter marks a new cue. It is recorded even when loading fails, so a bad cue is not
  // retried every frame.
  if (session && session->cutsceneCounter != p.seenCounter) {
    p.seenCounter = session->cutsceneCounter;
    const net::CutsceneCue& cue = session->cutsceneCue;
    if (loadCutscene(cue.sceneId)) {
      p.playing = true;
      p.time = 0.0;
      p.skippable = cue.skippable;
      // Dimming is clamped to 1..100 percent and the box size to 10..100 percent.
      p.opacity = std::clamp(cue.dimPercent, 1, 100);
      p.size = std::clamp(cue.boxPercent, 10, 100);
      // A cutscene over the whole screen ends the drags of the exchange,
      // item creation and the notice box (the others end with the release
      // it holds back).
      if (cutsceneCoversScreen(p)) {
        endExchangeDrags();
        endCreationDrags();
        endNoticeBoxDrags();
      }
    }
  }
  if (!p.playing) return;
  // A negative dt leaves the clock unchanged.
  p.time += std::clamp(dt, 0.0, kMaxClockStep);
  if (p.time >= p.cutscene.totalDuration()) stopCutscene(p);
}

bool Application::handleCutsceneEvent(const SDL_Event& event) {
  CutscenePlayer& p = *cutscenePlayer;
  // Quit and window events always pass through, and nothing is held back while no cutscene plays.
  if (!p.playing || event.type == SDL_QUIT || event.type == SDL_WINDOWEVENT) return false;
  if (p.skippable && event.type == SDL_KEYDOWN && event.key.keysym.scancode == SDL_SCANCODE_ESCAPE &&
      p.time >= p.cutscene.skipAfter) {
    const Cutscene& c = p.cutscene;
    p.time = std::max(p.time, c.totalDuration() - (c.fadeOut + c.outFlash));
    return true;
  }
  // Other input is swallowed only by a full-size, fully opaque cutscene, the same test as
  // cutsceneCoversScreen.
  return p.size > 99 && p.opacity > 99;
}

void Application::renderCutscene() {
  CutscenePlayer& p = *cutscenePlayer;
  if (!p.playing || !renderer || p.textures.empty()) return;

  const SDL_Rect box = cutsceneBox(p.size);
  p.fittedHeights.resize(p.textures.size());
  for (std::size_t i = 0; i < p.textures.size(); ++i) {
    // Each still's height is scaled to the box width, keeping its aspect ratio: a 640x480 still in
    // a 320-pixel box gets 240. A missing or zero width counts as 1.
    const int width = i < p.widths.size() && p.widths[i] > 0 ? p.widths[i] : 1;
    const int height = i < p.heights.size() ? p.heights[i] : 0;
    p.fittedHeights[i] = std::max(1, static_cast<int>(static_cast<long long>(box.w) * height / width));
  }

  const CutsceneFrame f = evaluateCutscene(p.cutscene, p.fittedHeights, box.h, p.time);
  const double u = p.opacity / 100.0;
  const int last = static_cast<int>(p.textures.size()) - 1;
  // The shot index is clamped to the loaded textures.
  const std::size_t k = static_cast<std::size_t>(std::clamp(f.shot, 0, last));

  // The box's black backdrop follows the closing fade, scaled by the cue's opacity.
  const int dim = alphaOf(u * f.fadeOut);
  if (dim != 0) renderer->fillRect(box.x, box.y, box.w, box.h, rgba(0, 0, 0, static_cast<std::uint8_t>(dim)));

  const double scale = k < p.cutscene.shots.size() ? p.cutscene.shots[k].scale : 1.0;
  const auto side = [](double v) {
    // Sizes of 1 or less, and NaN, become 1; huge sizes are capped at one billion.
    if (!(v > 1.0)) return 1;
    return v >= 1.0e9 ? 1000000000 : static_cast<int>(std::lround(v));
  };
  const int pw = side(box.w * scale * f.zoom);
  const int ph = side(p.fittedHeights[k] * scale * f.zoom);
  // Offsets from a script with enormous values stay within int.
  const auto place = [](long long v) { return static_cast<int>(std::clamp(v, -1000000000LL, 1000000000LL)); };
  const SDL_Rect picture{place(box.x + (box.w - pw) / 2 + static_cast<long long>(f.shakeX) - f.pan),
                         place(box.y + (box.h - ph) / 2 + static_cast<long long>(f.shakeY)), pw, ph};

  // Letterbox bars take f.bar pixels from the top and the bottom; nothing is drawn once they meet.
  const SDL_Rect clip{box.x, box.y + f.bar, box.w, box.h - 2 * f.bar};
  if (clip.h <= 0) return;
  const int pictureAlpha = alphaOf(u * f.fadeIn);
  if (pictureAlpha == 0) return;

  renderer->setClip(clip);
  renderer->copyWithAlpha(*p.textures[k], nullptr, &picture, pictureAlpha);
  // The flash fills the clipped area in the cutscene's colour and is skipped when it is
  // negligible.
  if (f.flash > 0.004) {
    const int flashAlpha = alphaOf(f.flash * f.fadeIn * u);
    if (flashAlpha != 0) {
      const Cutscene& c = p.cutscene;
      renderer->fillRect(clip.x, clip.y, clip.w, clip.h,
                         rgba(static_cast<std::uint8_t>(c.flashRed), static_cast<std::uint8_t>(c.flashGreen),
                              static_cast<std::uint8_t>(c.flashBlue), static_cast<std::uint8_t>(flashAlpha)));
    }
  }
  // The clip is reset so later drawing is not cut to the box.
  renderer->resetClip();
}

}  // namespace tavrin::core
