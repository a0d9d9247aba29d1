#include "updater/patcher_main.h"

#include <SDL.h>

#include <chrono>
#include <csignal>
#include <thread>

#include "updater/game_paths.h"
#include "updater/patcher_status.h"
#include "updater/patcher_window.h"
#include "updater/self_update.h"
#include "updater/update_worker.h"

namespace tavrin::updater {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kTick = std::chrono::milliseconds(60);

void showQueuedBoxes() {
  for (const auto& text : takeMessageBoxes()) showMessageBox(text);
}

// One timer tick: repaint, show the worker's boxes, and when the worker is
// done start the client (once, when allowed). True when the window is to close.
bool tick(PatcherWindow& window, const std::string& folder) {
  const StatusView view = readStatus();
  window.paint(view.text, view.progress);
  showQueuedBoxes();
  if (!view.done) return false;

  bool start = false;
  {
    auto& status = patcherStatus();
    std::lock_guard<std::mutex> guard(status.lock);
    start = status.startClient && !status.clientStarted;
    status.clientStarted = true;
  }
  if (start && !startClient(folder)) showMessageBox(kClientStartFailedText);
  return true;
}

// Runs the window's timer until the worker is done or the player closes the
// window. Without a display the ticks run all the same.
void runWindow(PatcherWindow& window, const std::string& folder) {
  auto nextTick = Clock::now() + kTick;
  for (;;) {
    const auto now = Clock::now();
    if (now >= nextTick) {
      nextTick += kTick;
      if (nextTick < now) nextTick = now + kTick;
      if (tick(window, folder)) return;
      continue;
    }
    const int waitMs = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(nextTick - now).count()) + 1;
    if (!window.isOpen()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(waitMs));
      continue;
    }
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, waitMs) == 0) continue;
    do {
      const bool closing = event.type == SDL_QUIT ||
                           (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE);
      if (closing) {
        // Closed before the work ended: the client is not started.
        window.close();
        return;
      }
      if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED) {
        const StatusView view = readStatus();
        window.paint(view.text, view.progress);
      }
    } while (SDL_PollEvent(&event));
  }
}

}  // namespace

int patcherMain() {
  std::signal(SIGPIPE, SIG_IGN);
  resetStatus();
  replaceSelf();

  const std::string folder = gameFolder();
  const UpdateContext context = defaultUpdateContext(folder);

  const bool video = SDL_Init(SDL_INIT_VIDEO) == 0;
  PatcherWindow window;
  if (video) window.open();

  std::thread worker([&context] { updateWorker(context); });
  runWindow(window, folder);
  window.close();

  // The worker may still be busy (window closed early); its boxes are still
  // shown while it finishes.
  while (!readStatus().done) {
    showQueuedBoxes();
    std::this_thread::sleep_for(kTick);
  }
  worker.join();
  showQueuedBoxes();
  if (video) SDL_Quit();
  return 0;
}

}  // namespace tavrin::updater
