// A started Application in a temporary client installation, synthetic SDL
// events for it, and small WAV files made at test time.
#pragma once

#include <SDL.h>
#include <SDL_mixer.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "client/net/server_identity.h"
#include "client/render/renderer.h"
#include "client/shell/application.h"
#include "tests/support/eventually.h"
#include "tests/support/temp_dir.h"

namespace tavrin::test {

// A RIFF WAV of 16-bit stereo 44.1 kHz silence lasting `millis`.
std::string silentWav(int millis = 5);

// Whether a mixer channel was given `chunk` to play. A channel keeps its
// chunk after the chunk ends, so the answer does not depend on how soon the
// mixer's thread plays a short sound through (Mix_Playing would).
bool mixerChannelGot(const Mix_Chunk* chunk);

// Key, text and mouse events as SDL delivers them (canvas coordinates).
SDL_Event keyDownEvent(SDL_Scancode code, Uint16 mod = KMOD_NONE, bool repeat = false);
SDL_Event textInputEvent(const std::string& text);
SDL_Event mouseDownEvent(int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint8 clicks = 1);
SDL_Event mouseUpEvent(int x, int y, Uint8 button = SDL_BUTTON_LEFT);
SDL_Event mouseMotionEvent(int x, int y);
SDL_Event mouseWheelEvent(int dy);

// Runs game frames of 1/60 s (update, then the game render) until `done`
// holds, pausing `step` between frames; false after the event bound.
template <typename Done>
bool runGameFramesUntil(core::Application& app, Done done,
                        std::chrono::milliseconds step = std::chrono::milliseconds(5)) {
  return eventually(
      [&] {
        app.update(1.0 / 60.0);
        app.renderer->clear();
        app.renderGame();
        return done();
      },
      kEventBound, step);
}

// A client installation in a fresh temporary folder, made the working
// folder while the object lives, with a started Application.
class AppHarness {
 public:
  // The login server is unreachable unless `port` names one; `key` is the
  // key that server must prove. `extraSettings` are more "key=value\n" lines.
  explicit AppHarness(std::uint16_t port = 0, const net::ServerPublicKey* key = nullptr,
                      const std::string& extraSettings = "");
  ~AppHarness();

  // Writes a file below the installation folder before start().
  void writeFile(const std::string& relativePath, const std::string& bytes);
  // Starts the application (the constructor does not).
  core::Application& start();

  core::Application& app() { return *app_; }
  const std::filesystem::path& root() const { return dir_.path(); }

 private:
  TempDir dir_;
  ScopedChdir cd_;
  std::unique_ptr<core::Application> app_;
};

}  // namespace tavrin::test
