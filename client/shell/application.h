// The one object that owns the whole client: window, renderer, settings,
// fonts and the state of every screen. Screens and windows are its members
// and member functions.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "client/hud/text_caret.h"
#include "client/net/game_session.h"
#include "client/render/font.h"
#include "client/render/renderer.h"
#include "client/render/window.h"
#include "client/shell/frame_timer.h"
#include "client/shell/settings_store.h"
#include "client/shell/ui_options.h"

namespace tavrin::core {

inline constexpr int kCanvasWidth = 1280;
inline constexpr int kCanvasHeight = 720;

// Screen states.
inline constexpr int kScreenSplash = 0;
inline constexpr int kScreenLogin = 1;
inline constexpr int kScreenLoggingIn = 2;
inline constexpr int kScreenInGame = 3;

class Application {
 public:
  // Runs the whole start-up or throws std::runtime_error; on failure the
  // shutdown routine has already undone what was started.
  Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;
  ~Application();

  // The main loop: runs until `running` is found false at the top of a pass.
  int run();
  void handleEvents();
  void handleEvent(const SDL_Event& event);
  void update(double dt);
  void render();
  void renderSplash();
  // Saves and releases everything start-up created; safe to call twice and
  // on a partly built object. Never throws.
  void shutdown() noexcept;

  // Interface options <-> settings store.
  void loadUiOptions();
  void saveUiOptions();
  void applyVolumes();

  // --- run state and library flags ---------------------------------------
  bool running = true;
  bool sdlReady = false;
  bool imageReady = false;
  bool fontsReady = false;
  bool audioReady = false;
  bool settingsLoaded = false;  // start-up reached the load into `settings`

  // --- window and renderer ------------------------------------------------
  std::unique_ptr<Window> window;
  std::unique_ptr<Renderer> renderer;
  int uiScale = 1;

  // --- settings and interface options --------------------------------------
  SettingsStore settings;
  bool minimapOpen = true;
  int minimapMode = 0;
  int minimapZoom = 2;
  int minimapOpacity = 1;
  std::array<bool, kOptionCount> options{};
  int musicVolume = 70;
  int soundVolume = 100;
  bool minimapDirty = false;

  // --- input and screens ---------------------------------------------------
  int mouseX = -1;
  int mouseY = -1;
  int screenState = kScreenSplash;
  std::string loginId;
  TextCaret loginIdCaret;

  // --- frame timing and clocks ---------------------------------------------
  FrameTimer frameTimer;
  double clock = 0.0;
  double animationClock = 0.0;
  double pathClock = 0.0;
  double uiClock = 0.0;
  double lightClock = 0.0;
  double cursorClock = 0.0;
  double caretBlinkTimer = 0.0;
  bool caretVisible = false;
  double settingsSaveTimer = 0.0;
  bool leaving = false;
  double leaveTimer = 0.0;
  std::uint64_t frameNumber = 0;

  // --- session link ---------------------------------------------------------
  std::string networkStatusText = "Network: not connected";
  std::unique_ptr<net::GameSession> session;

  // --- map-server session upkeep (entry, pump, lost connection, metadata) ---
  // (members of the map-server session work go here)

  // --- fonts ----------------------------------------------------------------
  std::unique_ptr<resource::Font> uiFont;
  std::unique_ptr<resource::Font> smallFont;
  std::unique_ptr<resource::Font> boldFont;
  std::unique_ptr<resource::Font> titleFont;
  std::unique_ptr<resource::Font> uiFontScaled;
  std::unique_ptr<resource::Font> pixelFont;
  std::unique_ptr<resource::Font> textFont;
  std::unique_ptr<resource::Font> uiFontLarge;
  std::unique_ptr<resource::Font> chatFont;

 private:
  void startUp();
  void openFonts();
  void updateSettingsAutosave(double dt);
};

}  // namespace tavrin::core
