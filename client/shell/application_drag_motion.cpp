// A drag under way holds the pointer: every motion goes first to its owner,
// until the release, wherever the pointer passes; a window drawn over the
// pointer's place does not take it for its own hover. A drag ends with the
// left release, wherever it lands and on any screen, with its owner (a
// window closed, a page of the side panel left, the game screen left), and
// with the session reset. The holders answer through functions of their
// own files, so this table includes none of their headers.
#include "client/shell/application.h"
#include "client/shell/drag_holders.h"

namespace tavrin::core {
namespace {

using A = Application;

constexpr DragHolder kDragHolders[] = {
    {"options page", &A::optionsTabDragUnderWay, &A::handleOptionsTabMouse, &A::endOptionsTabDrags},
    {"notice box", &A::noticeBoxDragUnderWay, &A::handleNoticeBoxMouse, &A::endNoticeBoxDrags},
    {"exchange", &A::exchangeDragUnderWay, &A::handleExchangeMouse, &A::endExchangeDrags},
    {"paper popup", &A::paperDragUnderWay, &A::handlePaperMouse, &A::endPaperDrags},
    {"merchant", &A::shopDragUnderWay, &A::handleShopMouse, &A::endShopDrags},
    {"NPC dialog", &A::npcDialogDragUnderWay, &A::handleNpcDialogMouse, &A::endNpcDialogDrags},
    {"item creation", &A::creationDragUnderWay, &A::handleCreationMouse, &A::endCreationDrags},
    {"world map", &A::worldMapDragUnderWay, &A::handleWorldMapMouse, &A::endWorldMapDrags},
    {"macro window", &A::macroWindowDragUnderWay, &A::handleMacroWindowMouse, &A::endMacroWindowDrags},
    {"ranking", &A::rankingDragUnderWay, &A::handleRankingMouse, &A::endRankingDrags},
    {"user list", &A::userListDragUnderWay, &A::handleUserListMouse, &A::endUserListDrags},
    {"boards", &A::boardsDragUnderWay, &A::handleBoardMouse, &A::endBoardsDrags},
    {"mailbox", &A::mailDragUnderWay, &A::handleMailMouse, &A::endMailDrags},
    {"items page", &A::inventoryTabDragUnderWay, &A::handleSidePanelMouse, &A::endInventoryTabDrags},
    {"spells page", &A::spellsTabDragUnderWay, &A::handleSidePanelMouse, &A::endSpellsTabDrags},
    {"group page", &A::groupTabDragUnderWay, &A::handleSidePanelMouse, &A::endGroupTabDrags},
    {"effects list", &A::effectsListDragUnderWay, &A::handleSidePanelMouse, &A::endEffectsListDrags},
    {"user look", &A::userLookDragUnderWay, &A::handleSidePanelMouse, &A::endUserLookDrags},
    {"chat", &A::chatDragUnderWay, &A::handleChatMouse, &A::endChatDrags},
};

}  // namespace

std::span<const DragHolder> dragHolders() { return kDragHolders; }

bool Application::handleDragMotion(const SDL_Event& event) {
  for (const DragHolder& holder : kDragHolders) {
    if ((this->*holder.underWay)() && (this->*holder.motion)(event)) return true;
  }
  return false;
}

void Application::endAllDrags() {
  for (const DragHolder& holder : kDragHolders) (this->*holder.end)();
}

void Application::endDragsOfClosedOwners() {
  // What a holder keeps while it holds no drag under way is left over from
  // one its owner stopped showing: it would take the motions again when the
  // owner shows once more.
  for (const DragHolder& holder : kDragHolders) {
    if (!(this->*holder.underWay)()) (this->*holder.end)();
  }
}

}  // namespace tavrin::core
