// The group page of the side panel. Its art page is not drawn yet: the
// group's text page stands in for it (groupArtFailed starts set).
#include "client/shell/application.h"

namespace tavrin::core {

void Application::renderGroupTab() { renderPanelTextPage(); }

bool Application::handleGroupTabMouse(const SDL_Event& event) {
  (void)event;
  if (sidePanelTab != 3) groupThumbDragging = false;
  return false;
}

}  // namespace tavrin::core
