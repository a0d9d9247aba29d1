#include "client/shell/display_loss.h"

#include <SDL.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "config/build_settings.h"

namespace tavrin::core {
namespace {

std::mutex saveMutex;
std::function<void()> saveOnLoss;  // guarded by saveMutex
std::atomic<bool> lossMet{false};
XIOErrorHandler previousHandler = nullptr;
bool installed = false;  // main thread only

[[noreturn]] void endProcess() {
  std::fflush(nullptr);
  // Not exit(): static destructors and library clean-up would run while
  // SDL still holds the dead display and its threads run.
  std::_Exit(config::kDisplayLostExitCode);
}

int onDisplayLost(Display*) {
  thread_local bool saving = false;
  if (saving) endProcess();  // the save itself met the dead display
  if (lossMet.exchange(true)) {
    // Another thread met the loss first and ends the process.
    for (;;) ::pause();
  }
  saving = true;
  SDL_LogCritical(SDL_LOG_CATEGORY_APPLICATION,
                  "The display was lost (the X server ended or the connection to it broke); "
                  "saving the settings and ending.");
  std::function<void()> save;
  {
    std::lock_guard<std::mutex> lock(saveMutex);
    save = saveOnLoss;
  }
  if (save) {
    try {
      save();
    } catch (...) {
      // What could not be saved is lost with the display.
    }
  }
  endProcess();
}

}  // namespace

bool watchDisplayLoss(std::function<void()> save) {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || std::strcmp(driver, "x11") != 0) return false;
  {
    std::lock_guard<std::mutex> lock(saveMutex);
    saveOnLoss = std::move(save);
  }
  if (!installed) {
    previousHandler = XSetIOErrorHandler(onDisplayLost);
    installed = true;
  }
  return true;
}

void stopWatchingDisplayLoss() {
  {
    std::lock_guard<std::mutex> lock(saveMutex);
    saveOnLoss = nullptr;
  }
  if (installed) {
    XSetIOErrorHandler(previousHandler);
    previousHandler = nullptr;
    installed = false;
  }
}

}  // namespace tavrin::core
