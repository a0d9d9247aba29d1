/*
 * Builds test fixtures for the client: synthetic SDL input events, a silent WAV made in memory, a
 * check over the mixer's channels, and AppHarness. The harness constructor writes tile data and
 * client settings into a temporary folder that is the working folder while the harness lives. The
 * Application is made only by start(), so files added with writeFile beforehand are in place when
 * it loads. The destructor releases the Application before the folder members go.
 */
#include "tests/support/client/app_harness.h"

#include <cstring>

#include "tests/support/client/client_install.h"

namespace tavrin::test {

bool mixerChannelGot(const Mix_Chunk* chunk) {
  if (chunk == nullptr) return false;
  // A count of -1 asks SDL_mixer for the current number of channels without changing it.
  const int channels = Mix_AllocateChannels(-1);
  for (int i = 0; i < channels; ++i) {
    if (Mix_GetChunk(i) == chunk) return true;
  }
  return false;
}

std::string silentWav(int millis) {
  // A non-positive length counts as 1 ms. For 5 ms: 44100 * 5 / 1000 = 220 frames of 4 bytes each
  // (2 channels × 16 bits), so 880 data bytes.
  const std::uint32_t frames = static_cast<std::uint32_t>(44100 * (millis > 0 ? millis : 1) / 1000);
  const std::uint32_t dataBytes = frames * 4;
  std::string w = "RIFF";
  const auto u32 = [&w](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) w += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  const auto u16 = [&w](std::uint16_t v) {
    for (int i = 0; i < 2; ++i) w += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  // The RIFF size leaves out its own 8-byte header: "WAVE" (4) + fmt chunk (24) + data header (8)
  // = 36, plus the samples.
  u32(36 + dataBytes);
  w += "WAVEfmt ";
  // The 16-byte PCM fmt body: format 1, 2 channels, 44100 Hz, 176400 bytes/s, 4-byte blocks, 16
  // bits per sample.
  u32(16);
  u16(1);
  u16(2);
  u32(44100);
  u32(44100 * 4);
  u16(4);
  u16(16);
  w += "data";
  u32(dataBytes);
  w += std::string(dataBytes, '\0');
  return w;
}

SDL_Event keyDownEvent(SDL_Scancode code, Uint16 mod, bool repeat) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.repeat = repeat ? 1 : 0;
  e.key.keysym.scancode = code;
  e.key.keysym.sym = SDL_GetKeyFromScancode(code);
  e.key.keysym.mod = mod;
  return e;
}

SDL_Event textInputEvent(const std::string& text) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  // Copying at most size - 1 bytes keeps the last byte zero from e{}, so longer text is cut but
  // stays terminated.
  std::strncpy(e.text.text, text.c_str(), sizeof e.text.text - 1);
  return e;
}

SDL_Event mouseDownEvent(int x, int y, Uint8 button, Uint8 clicks) {
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = button;
  e.button.state = SDL_PRESSED;
  e.button.clicks = clicks;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event mouseUpEvent(int x, int y, Uint8 button) {
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONUP;
  e.button.button = button;
  e.button.state = SDL_RELEASED;
  e.button.clicks = 1;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event mouseMotionEvent(int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}

SDL_Event mouseWheelEvent(int dy) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.y = dy;
  return e;
}

AppHarness::AppHarness(std::uint16_t port, const net::ServerPublicKey* key, const std::string& extraSettings)
    : cd_(dir_.path()) {
  writeMinimalTileData(dir_.path());
  // Port 0 picks an unused loopback port, so login attempts are refused. A null key falls back to
  // the built-in server key.
  writeClientSettings(dir_.path(), "127.0.0.1", port != 0 ? port : unusedLoopbackPort(),
                      key ? *key : net::builtInServerKey(), extraSettings);
}

AppHarness::~AppHarness() { app_.reset(); }

void AppHarness::writeFile(const std::string& relativePath, const std::string& bytes) {
  writeFileBytes(dir_.path() / relativePath, bytes);
}

core::Application& AppHarness::start() {
  core::StartupHooks hooks;
  hooks.netTiming = fastNetTiming();
  app_ = std::make_unique<core::Application>(hooks);
  return *app_;
}

}  // namespace tavrin::test
