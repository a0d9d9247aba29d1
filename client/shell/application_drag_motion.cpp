// A drag under way holds the pointer: while a window is dragged by its
// title, a list's or a text's thumb, a text selection, a slider, a grip or
// the world map's picture is dragged, or an item or a spell is carried from
// the side panel, every motion goes first to its owner, until the release,
// wherever the pointer passes; a window drawn over the pointer's place does
// not take it for its own hover.
#include "client/hud/chat_state.h"
#include "client/hud/effects_list_state.h"
#include "client/hud/group_tab_state.h"
#include "client/hud/inventory_tab_state.h"
#include "client/hud/macros.h"
#include "client/hud/options_tab_state.h"
#include "client/hud/spells_tab_state.h"
#include "client/hud/user_look.h"
#include "client/shell/application.h"
#include "client/windows/board_windows.h"
#include "client/windows/notice_box.h"
#include "client/windows/npc_dialog.h"
#include "client/windows/paper_popup.h"
#include "client/windows/shop_window.h"
#include "client/windows/status_windows.h"
#include "client/windows/trade_windows.h"
#include "client/world/world_map.h"

namespace tavrin::core {
namespace {

// Who can hold a drag, with the handler its motion goes to. Every record
// that keeps a drag answers dragUnderWay beside its declaration.
struct DragHolder {
  bool (*holds)(const Application&);
  bool (Application::*motion)(const SDL_Event&);
};

// In the order the motion asks them when nothing is dragged (only one drag
// is under way at a time: each begins on a left press and ends with it).
constexpr DragHolder kDragHolders[] = {
    {[](const Application& a) { return dragUnderWay(*a.optionsTab); }, &Application::handleOptionsTabMouse},
    {[](const Application& a) { return dragUnderWay(*a.noticeBox); }, &Application::handleNoticeBoxMouse},
    {[](const Application& a) { return dragUnderWay(a.trade->exchange); }, &Application::handleExchangeMouse},
    {[](const Application& a) { return dragUnderWay(*a.paperPopup); }, &Application::handlePaperMouse},
    {[](const Application& a) { return dragUnderWay(*a.shop); }, &Application::handleShopMouse},
    {[](const Application& a) { return dragUnderWay(*a.npcDialog); }, &Application::handleNpcDialogMouse},
    {[](const Application& a) { return dragUnderWay(a.trade->creation); }, &Application::handleCreationMouse},
    {[](const Application& a) { return dragUnderWay(*a.worldMap); }, &Application::handleWorldMapMouse},
    {[](const Application& a) { return dragUnderWay(a.macros->window); }, &Application::handleMacroWindowMouse},
    {[](const Application& a) { return dragUnderWay(*a.rankingWindow); }, &Application::handleRankingMouse},
    {[](const Application& a) { return dragUnderWay(*a.userListWindow); }, &Application::handleUserListMouse},
    {[](const Application& a) { return dragUnderWay(*a.boards); }, &Application::handleBoardMouse},
    {[](const Application& a) { return dragUnderWay(*a.mail); }, &Application::handleMailMouse},
    {[](const Application& a) {
       return dragUnderWay(*a.inventoryTab) || dragUnderWay(*a.spellsTab) || dragUnderWay(*a.groupTab) ||
              dragUnderWay(*a.effectsList) || dragUnderWay(*a.userLook);
     },
     &Application::handleSidePanelMouse},
    {[](const Application& a) { return dragUnderWay(*a.chat); }, &Application::handleChatMouse},
};

}  // namespace

bool Application::handleDragMotion(const SDL_Event& event) {
  for (const DragHolder& holder : kDragHolders) {
    if (holder.holds(*this) && (this->*holder.motion)(event)) return true;
  }
  return false;
}

}  // namespace tavrin::core
