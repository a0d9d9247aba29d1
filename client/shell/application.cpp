#include "client/shell/application.h"

#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "config/build_settings.h"

namespace tavrin::core {

Application::Application() {
  // Member initialisation (the frame timer starts counting here).
  options.fill(true);
  options[kOptionSeeThrough] = false;
  try {
    startUp();
  } catch (...) {
    shutdown();
    throw;
  }
}

Application::~Application() { shutdown(); }

void Application::startUp() {
  SDL_LogSetAllPriority(SDL_LOG_PRIORITY_CRITICAL);

  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_EVENTS) != 0) {
    throw std::runtime_error(std::string("SDL_Init failed: ") + SDL_GetError());
  }
  sdlReady = true;

  if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) {
    throw std::runtime_error(std::string("IMG_Init failed: ") + SDL_GetError());
  }
  imageReady = true;

  if (TTF_Init() != 0) throw std::runtime_error(std::string("TTF_Init failed: ") + SDL_GetError());
  fontsReady = true;

  Mix_Init(MIX_INIT_OGG);
  if (Mix_OpenAudio(44100, AUDIO_S16LSB, 2, 2048) != 0) {
    throw std::runtime_error(std::string("Mix_OpenAudio failed: ") + SDL_GetError());
  }
  audioReady = true;

  // Render settings are read before the window exists, from a store of their own.
  std::string driver;
  std::string quality;
  {
    SettingsStore early;
    early.load(config::kSettingsPath, config::kFileMaskByte);
    driver = normalizeRenderDriver(early.getString("render.driver", ""));
    quality = normalizeScaleQuality(early.getString("render.scale", ""));
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, quality.empty() ? "0" : quality.c_str());

  window = std::make_unique<Window>("Tavrin Kelmo", kCanvasWidth, kCanvasHeight);
  renderer = std::make_unique<Renderer>(*window, driver);
  if (quality.empty()) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, scaleQualityForDriver(renderer->name()).c_str());
  }

  SDL_RenderSetLogicalSize(renderer->get(), kCanvasWidth, kCanvasHeight);
  float scaleX = 1.0f;
  float scaleY = 1.0f;
  SDL_RenderGetScale(renderer->get(), &scaleX, &scaleY);
  uiScale = static_cast<int>(std::clamp(std::lroundf(std::max(scaleX, scaleY)), 1L, 3L));
  SDL_SetWindowMinimumSize(window->get(), 640, 360);

  openFonts();

  SDL_StartTextInput();

  options.fill(true);
  options[kOptionSeeThrough] = false;

  settings.load(config::kSettingsPath, config::kFileMaskByte);
  settingsLoaded = true;
  loadUiOptions();
}

int Application::run() {
  while (running) {
    frameTimer.tick();
    handleEvents();
    update(frameTimer.lastDelta);
    render();
  }
  return 0;
}

}  // namespace tavrin::core
