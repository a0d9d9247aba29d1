/*
 * Puts windows of a core::Application into an open state for tests by writing straight into their
 * state objects. The shop and paper openers instead hand a built net message to the window's own
 * open function. The npc dialog, link dialog and creation window are reset to a default state
 * first. closeWindows clears only open flags and the notice queue, leaving the rest of each state
 * as it was.
 */
#include "tests/support/client/window_openers.h"

#include "client/hud/hud_state.h"
#include "client/hud/macros.h"
#include "client/net/game_session.h"
#include "client/windows/board_windows.h"
#include "client/windows/confirmations.h"
#include "client/windows/confirmations_state.h"
#include "client/windows/link_dialog.h"
#include "client/windows/npc_dialog.h"
#include "client/windows/paper_popup.h"
#include "client/windows/shop_window.h"
#include "client/windows/status_windows.h"
#include "client/windows/trade_windows.h"
#include "client/world/minimap_state.h"
#include "client/world/world_map.h"

namespace tavrin::test {

void openMailWithLetters(core::Application& a) {
  a.openMail();
  // The letters are written in directly with waiting cleared; postIds run 100 to 139 and subjects
  // Letter 0 to Letter 39.
  a.mail->waiting = false;
  a.mail->letters.posts.clear();
  for (int i = 0; i < 40; ++i) {
    net::PostEntry letter;
    letter.postId = 100 + i;
    letter.author = "Wanderer";
    letter.subject = "Letter " + std::to_string(i);
    a.mail->letters.posts.push_back(letter);
  }
}

void openRanking(core::Application& a) {
  a.rankingWindow->open = true;
  // Marking it unpositioned lets the window take its default place again.
  a.rankingWindow->placement.positioned = false;
}

void openNpcDialog(core::Application& a, std::uint8_t kind) {
  core::NpcDialogState& d = *a.npcDialog;
  // Resetting the whole state first drops options and other fields left from an earlier dialog.
  d = core::NpcDialogState{};
  d.open = true;
  d.kind = kind;
  d.dialogId = 7;
  d.text = "Welcome to the lake, traveller.";
  // Only a menu gets options, 12 entries named Option 1 to Option 12; other kinds keep an empty
  // list.
  if (kind == core::kDialogMenu) {
    for (int i = 0; i < 12; ++i) d.options.push_back("Option " + std::to_string(i + 1));
  }
}

void openLink(core::Application& a) {
  core::LinkDialogState& d = *a.linkDialog;
  d = core::LinkDialogState{};
  d.open = true;
  d.url = "https://example.org/notes";
  d.urlValid = true;
}

void openCreation(core::Application& a) {
  a.trade->creation = core::CreationWindowState{};
  a.trade->creation.open = true;
}

// The menu is built as a buy menu and passed to openShop; with count 3 the goods are Herb 1 to
// Herb 3, each of value 5.
void openShopWithGoods(core::Application& a, int count) {
  net::DialogMenu m;
  m.kind = core::kShopBuy;
  m.menuId = 90;
  m.text = "Wares:";
  for (int i = 0; i < count; ++i) {
    net::MenuEntry goods;
    goods.name = "Herb " + std::to_string(i + 1);
    goods.value = 5;
    m.entries.push_back(goods);
  }
  core::openShop(*a.shop, m);
}

void openPaperToRead(core::Application& a, const std::string& text) {
  net::PaperText p;
  p.mode = core::kPaperReadOnly;
  p.slot = 3;
  p.columns = 20;
  p.rows = 10;
  p.text = text;
  // Read-only mode with a 20 by 10 grid; the text goes to openPaper as given.
  core::openPaper(*a.paperPopup, p);
}

void closeWindows(core::Application& a) {
  // Both the notice box flag and its queue are cleared, leaving no notice pending.
  a.confirmations->noticeBoxOpen = false;
  a.confirmations->noticeQueue.clear();
  a.throwConfirm->open = false;
  a.linkDialog->open = false;
  a.confirmations->logoutConfirmOpen = false;
  a.trade->exchange.open = false;
  a.paperPopup->open = false;
  a.shop->open = false;
  a.npcDialog->open = false;
  a.trade->creation.open = false;
  a.worldMap->open = false;
  // The minimap has two flags, the full map and the small one, and both are cleared.
  a.minimap->fullMapOpen = false;
  a.minimap->minimapOpen = false;
  a.macros->window.open = false;
  a.rankingWindow->open = false;
  a.userListWindow->open = false;
  a.boards->open = false;
  a.mail->open = false;
  a.hud->hudMenuOpen = false;
}

}  // namespace tavrin::test
