// Drawing one frame.
#include "client/shell/application.h"

namespace tavrin::core {

void Application::render() {
  if (!renderer) return;
  renderer->clear();
  if (leaving) {
    // The leave screen stays black until the loop ends.
    renderer->present();
    return;
  }
  renderer->present();
}

}  // namespace tavrin::core
