// The session reset: what belonged to the game that ended goes, with and
// without a session; the counter copies move only with a session; what
// outlives sessions stays. The games before and after it, through the login
// form, are next_login_test.cpp's.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <sstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "client/actors/actors_state.h"
#include "client/assets/map_file.h"
#include "client/hud/chat_state.h"
#include "client/hud/group_tab_state.h"
#include "client/hud/hud_state.h"
#include "client/hud/inventory_tab.h"
#include "client/hud/inventory_tab_state.h"
#include "client/hud/side_panel_state.h"
#include "client/hud/spells_tab_state.h"
#include "client/hud/targeting_state.h"
#include "client/hud/text_caret.h"
#include "client/hud/user_look.h"
#include "client/net/game_session.h"
#include "client/shell/application.h"
#include "client/shell/session_counter_copies.h"
#include "client/shell/timed_requests_state.h"
#include "client/windows/board_windows.h"
#include "client/windows/confirmations.h"
#include "client/windows/confirmations_state.h"
#include "client/windows/link_dialog.h"
#include "client/windows/npc_dialog.h"
#include "client/windows/paper_popup.h"
#include "client/windows/shop_window.h"
#include "client/windows/status_windows.h"
#include "client/world/cutscene_player.h"
#include "client/world/map_cache_file.h"
#include "client/world/map_data_state.h"
#include "client/world/map_requests.h"
#include "client/world/map_scene.h"
#include "client/world/map_scene_state.h"
#include "client/world/minimap_state.h"
#include "client/world/movement_state.h"
#include "client/world/camera.h"
#include "client/world/world_effects_state.h"
#include "client/world/world_map.h"
#include "tests/support/client/in_game_app.h"

namespace tavrin::core {
namespace {

namespace fs = std::filesystem;

// One piece of session state: `set` gives it a value a reset must change
// (or keep), `check` tells whether the reset did right. `withSession` says
// whether a session existed at the reset; `s` is the session either way
// (held aside while the reset ran without one).
struct ResetRow {
  // Label handed to SCOPED_TRACE in both loops of the reset test, so a failing expectation reports
  // which row it came from.
  const char* what;
  // Called on the application before resetSession runs. It writes values that differ from what the
  // matching check expects afterwards, so a field the reset leaves alone shows up as a failure.
  std::function<void(Application&)> set;
  // Gets the session explicitly as well as the application. The entities row uses it to see
  // whether the reset cleared the session object, which the reset cannot reach when it runs
  // without one.
  std::function<void(const Application& a, bool withSession, const net::GameSession& s)> check;
};

// The session's counters and the copies the application held of them
// before the reset; a reset with a session takes the counters.
constexpr int kCounter = 9;
// Differs from kCounter and from zero, so each outcome can be told apart: a copy the reset took
// over reads 9, a copy left alone reads 4, and a zeroed copy reads 0.
constexpr int kCopy = 4;

// Value a counter copy should hold after the reset: 9 when a session was there to take it from, 4
// when there was none and the copy stays as written.
int expectedCopy(bool withSession) { return withSession ? kCounter : kCopy; }

// Its height of 300 is nonzero, so the checks that want h == 0 prove the reset cleared the rect
// rather than keeping it.
SDL_Rect someRect() { return SDL_Rect{1068, 100, 200, 300}; }

// Builds a fresh table on each call. The test sets every row, resets once, then checks every row.
// That works only while the rows write separate fields: two rows setting the same field would
// leave the first row's check judging the second row's value.
std::vector<ResetRow> resetRows() {
  return {
      {"map and scene",
       [](Application& a) {
         // A 4×4 map has 16 cells, which is where the 16 entries of the next two vectors come
         // from.
         a.mapData->mapFile = std::make_unique<MapFile>(MapFile::createEmpty(4, 4));
         // Null textures are enough here, because the check looks only at whether the vector is
         // empty.
         a.mapScene->cellTextures.assign(16, nullptr);
         // Each cell gets a one-element slice list, so only clearing the outer vector passes the
         // empty check.
         a.mapScene->objectSlices.assign(16, std::vector<ObjectSlice>{ObjectSlice{}});
         a.mapScene->sceneQueue.push_back(SceneRowRange{0, 4, 0, 4});
         // Scene rows and map block requests cover the whole 4×4 area, so both queues are
         // non-empty when the reset starts.
         a.mapData->mapRequestQueue.push_back(MapBlockRequest{0, 0, 4, 4});
       },
       [](const Application& a, bool, const net::GameSession&) {
         // The map file itself must be released, not just emptied.
         EXPECT_EQ(a.mapData->mapFile, nullptr);
         EXPECT_TRUE(a.mapScene->cellTextures.empty());
         EXPECT_TRUE(a.mapScene->objectSlices.empty());
         EXPECT_TRUE(a.mapScene->sceneQueue.empty());
         EXPECT_TRUE(a.mapData->mapRequestQueue.empty());
       }},
      {"speech bubbles", [](Application& a) { a.actors->speechBubbles[501].text = "hello"; },
       [](const Application& a, bool, const net::GameSession&) { EXPECT_TRUE(a.actors->speechBubbles.empty()); }},
      {"chat line",
       [](Application& a) {
         a.chat->textEntryActive = true;
         a.chat->textEntryText = "half a line";
         a.chat->textEntryPromptKind = 3;
         a.chat->editCaret = 4;
         a.chat->editAnchor = 1;
         a.chat->chatHistoryRecall = 0;
         a.chat->chatSavedText = "kept while recalling";
         // Creates a real 4×4 texture on the fixture's renderer, so the optional holds a live
         // value. An ASSERT inside this lambda only returns from the lambda; gtest still records
         // the fatal failure against the test.
         SDL_Texture* raw = SDL_CreateTexture(a.renderer->get(), SDL_PIXELFORMAT_RGBA32,
                                              SDL_TEXTUREACCESS_STATIC, 4, 4);
         ASSERT_NE(raw, nullptr);
         a.chat->chatInputTexture.emplace(raw, a.renderer->textureRegistry());
         a.chat->chatInputTextureText = "half a line";
       },
       [](const Application& a, bool, const net::GameSession&) {
         // The reset values are not all zero. The anchor goes to kNoAnchor and both recall indexes
         // go to -1, so a reset that only zeroed the fields would fail here.
         EXPECT_FALSE(a.chat->textEntryActive);
         EXPECT_TRUE(a.chat->textEntryText.empty());
         EXPECT_EQ(a.chat->textEntryPromptKind, 0);
         EXPECT_EQ(a.chat->editCaret, 0u);
         EXPECT_EQ(a.chat->editAnchor, kNoAnchor);
         EXPECT_EQ(a.chat->chatHistoryRecall, -1);
         EXPECT_TRUE(a.chat->chatSavedText.empty());
         // The cached input texture and the text it was built from are cleared together.
         EXPECT_FALSE(a.chat->chatInputTexture.has_value());
         EXPECT_TRUE(a.chat->chatInputTextureText.empty());
       }},
      {"item drag",
       [](Application& a) {
         // Slot 3 versus an expected 0 after the reset; the timer and area follow the same pattern
         // of nonzero before, zero after.
         a.inventoryTab->pressedItemSlot = 3;
         a.inventoryTab->itemDragMoved = true;
         a.inventoryTab->inventoryEdgeScrollTimer = 0.05;
         a.inventoryTab->inventorySlotArea = someRect();
       },
       [](const Application& a, bool, const net::GameSession&) {
         EXPECT_EQ(a.inventoryTab->pressedItemSlot, 0);
         EXPECT_FALSE(a.inventoryTab->itemDragMoved);
         EXPECT_EQ(a.inventoryTab->inventoryEdgeScrollTimer, 0.0);
         // Only the height is compared, with 300 from someRect as the witness that the area was
         // reset.
         EXPECT_EQ(a.inventoryTab->inventorySlotArea.h, 0);
       }},
      {"spell drag, cast flash and spell rows",
       [](Application& a) {
         a.spellsTab->pressedSpellSlot = 2;
         a.spellsTab->spellDragMoved = true;
         a.spellsTab->spellEdgeScrollTimer = 0.05;
         a.spellsTab->spellSlotArea = someRect();
         a.spellsTab->castFlashSlot = 2;
         a.spellsTab->castFlashAge = 0.1;
         // One hit rect for slot 2; the check requires the whole list to be empty.
         a.spellsTab->spellSlotRects = {SlotHitRect{1068, 100, 207, 20, 2}};
       },
       [](const Application& a, bool, const net::GameSession&) {
         EXPECT_EQ(a.spellsTab->pressedSpellSlot, 0);
         EXPECT_FALSE(a.spellsTab->spellDragMoved);
         EXPECT_EQ(a.spellsTab->spellEdgeScrollTimer, 0.0);
         EXPECT_EQ(a.spellsTab->spellSlotArea.h, 0);
         // The flash slot returns to 0 from the 2 written above.
         EXPECT_EQ(a.spellsTab->castFlashSlot, 0);
         EXPECT_TRUE(a.spellsTab->spellSlotRects.empty());
       }},
      {"item popup",
       [](Application& a) {
         // The popup is marked shown with a name and title filled in; the check requires all three
         // cleared.
         a.itemInfo->shown = true;
         a.itemInfo->lookupName = "robe";
         a.itemInfo->title = "Cloth Robe";
         a.itemInfo->durability = 40;
         a.itemInfo->showCurrent = true;
       },
       [](const Application& a, bool, const net::GameSession&) {
         EXPECT_FALSE(a.itemInfo->shown);
         EXPECT_TRUE(a.itemInfo->lookupName.empty());
         EXPECT_TRUE(a.itemInfo->title.empty());
       }},
      {"inventory notices",
       [](Application& a) {
         // The snapshot entry keyed by slot 1 must disappear, not merely be zeroed.
         a.chat->inventorySnapshot[1] = InventoryNoticeEntry{"herb", 3};
         a.chat->inventoryNoticesArmed = true;
         a.chat->inventoryStableTime = 2.0;
         a.chat->lastDroppedSlot = 1;
         a.chat->lastDroppedAge = 1.0;
       },
       [](const Application& a, bool, const net::GameSession&) {
         EXPECT_TRUE(a.chat->inventorySnapshot.empty());
         EXPECT_FALSE(a.chat->inventoryNoticesArmed);
         EXPECT_EQ(a.chat->inventoryStableTime, 0.0);
         // The dropped slot resets to -1, not 0, so slot 0 cannot be mistaken for a recent drop.
         EXPECT_EQ(a.chat->lastDroppedSlot, -1);
         EXPECT_EQ(a.chat->lastDroppedAge, 0.0);
       }},
      {"pending spell",
       [](Application& a) {
         // Both the numeric and the text parts of the pending spell are filled, so a reset that
         // cleared only one kind would fail.
         a.targeting->pendingSpellId = 5;
         a.targeting->pendingSpellType = 2;
         a.targeting->pendingSpellName = "Spark";
         a.targeting->pendingSpellPrompt = "At whom?";
       },
       [](const Application& a, bool, const net::GameSession&) {
         EXPECT_EQ(a.targeting->pendingSpellId, 0);
         EXPECT_EQ(a.targeting->pendingSpellType, 0);
         EXPECT_TRUE(a.targeting->pendingSpellName.empty());
         EXPECT_TRUE(a.targeting->pendingSpellPrompt.empty());
       }},
      {"other player's look",
       [](Application& a) {
         a.userLook->lookingAtOtherUser = true;
         a.userLook->otherLookPage = 2;
         a.userLook->otherDescScroll = 4;
         a.userLook->otherDescDragging = true;
         // Written with kCopy, the same value the counter-copy loop writes, so this row and that
         // loop agree whichever ran last.
         a.userLook->otherProfileSeen = kCopy;
       },
       [](const Application& a, bool withSession, const net::GameSession&) {
         EXPECT_FALSE(a.userLook->lookingAtOtherUser);
         EXPECT_EQ(a.userLook->otherLookPage, 0);
         EXPECT_EQ(a.userLook->otherDescScroll, 0);
         EXPECT_FALSE(a.userLook->otherDescDragging);
         // This is the one field of the look state that depends on whether a session existed: 9
         // with one, 4 without.
         EXPECT_EQ(a.userLook->otherProfileSeen, expectedCopy(withSession));
       }},
      {"whisper partners",
       [](Application& a) {
         // One partner with the recall pointing at index 0, a valid position in the list.
         a.chat->whisperPartners = {"Runa"};
         a.chat->whisperPartnerRecall = 0;
       },
       [](const Application& a, bool, const net::GameSession&) {
         EXPECT_TRUE(a.chat->whisperPartners.empty());
         // Recall returns to -1 alongside the emptied list.
         EXPECT_EQ(a.chat->whisperPartnerRecall, -1);
       }},
      {"group page",
       [](Application& a) {
         a.groupTab->groupThumbDragging = true;
         a.groupTab->groupDragStartY = 140;
         a.groupTab->groupDragStartScroll = 3;
         // The group refresh timer lives in the timed-request state but is reset together with the
         // group page.
         a.timedRequests->groupRefreshTimer = 4.0;
       },
       [](const Application& a, bool, const net::GameSession&) {
         EXPECT_FALSE(a.groupTab->groupThumbDragging);
         EXPECT_EQ(a.groupTab->groupDragStartY, 0);
         EXPECT_EQ(a.groupTab->groupDragStartScroll, 0);
         EXPECT_EQ(a.timedRequests->groupRefreshTimer, 0.0);
       }},
      {"targeting",
       [](Application& a) {
         // Every targeting field gets a nonzero value, so each expectation below checks something
         // the reset actually had to change.
         a.targeting->targetingOn = true;
         a.targeting->targetKind = 1;
         a.targeting->targetPulseClock = 0.3;
         a.targeting->lockLostTime = 0.2;
         a.targeting->generalTargetLostTime = 0.1;
         a.targeting->spellTargetLostTime = 0.1;
         a.targeting->targetLocked = true;
         // 501 is also used for the speech bubble and the session entity, so all rows refer to one
         // entity id.
         a.targeting->lockedTarget = 501;
         a.targeting->generalTarget = 501;
         a.targeting->spellTarget = 502;
       },
       [](const Application& a, bool, const net::GameSession&) {
         EXPECT_FALSE(a.targeting->targetingOn);
         EXPECT_EQ(a.targeting->targetKind, 0);
         EXPECT_EQ(a.targeting->targetPulseClock, 0.0);
         EXPECT_EQ(a.targeting->lockLostTime, 0.0);
         EXPECT_EQ(a.targeting->generalTargetLostTime, 0.0);
         EXPECT_EQ(a.targeting->spellTargetLostTime, 0.0);
         EXPECT_FALSE(a.targeting->targetLocked);
         // Target ids are unsigned, so they are compared with 0u.
         EXPECT_EQ(a.targeting->lockedTarget, 0u);
         EXPECT_EQ(a.targeting->generalTarget, 0u);
         EXPECT_EQ(a.targeting->spellTarget, 0u);
       }},
      {"throw confirmation",
       [](Application& a) {
         // Opened on slot 4 with the copy at kCopy.
         a.throwConfirm->open = true;
         a.throwConfirm->slot = 4;
         a.throwConfirm->seenCounter = kCopy;
       },
       [](const Application& a, bool withSession, const net::GameSession&) {
         EXPECT_FALSE(a.throwConfirm->open);
         EXPECT_EQ(a.throwConfirm->slot, 0);
         // The seen counter follows the session rule (9 or 4) while open and slot simply clear.
         EXPECT_EQ(a.throwConfirm->seenCounter, expectedCopy(withSession));
       }},
      {"NPC dialog",
       [](Application& a) {
         a.npcDialog->open = true;
         a.npcDialog->answer = "yes";
         // Caret at 3 with anchor at 1; the check reads them back as the caret and anchor members.
         a.npcDialog->answerCaret = TextCaret{3, 1};
         a.npcDialog->answerScrollX = 12;
         a.npcDialog->selectedOption = 2;
         a.npcDialog->firstOption = 3;
         a.npcDialog->placement.dragging = true;
         a.npcDialog->seenCounter = kCopy;
       },
       [](const Application& a, bool withSession, const net::GameSession&) {
         EXPECT_FALSE(a.npcDialog->open);
         EXPECT_TRUE(a.npcDialog->answer.empty());
         EXPECT_EQ(a.npcDialog->answerCaret.caret, 0u);
         EXPECT_EQ(a.npcDialog->answerCaret.anchor, kNoAnchor);
         EXPECT_EQ(a.npcDialog->answerScrollX, 0);
         // The selection resets to -1 while the first visible option resets to 0.
         EXPECT_EQ(a.npcDialog->selectedOption, -1);
         EXPECT_EQ(a.npcDialog->firstOption, 0);
         EXPECT_FALSE(a.npcDialog->placement.dragging);
         EXPECT_EQ(a.npcDialog->seenCounter, expectedCopy(withSession));
       }},
      {"world map",
       [](Application& a) {
         a.worldMap->open = true;
         // A travel in progress, target 2 at 1.0 of 2.0, must be abandoned by the reset.
         a.worldMap->travelTarget = 2;
         a.worldMap->travelElapsed = 1.0;
         a.worldMap->travelDuration = 2.0;
         a.worldMap->hover = 1;
         a.worldMap->selection = 1;
         a.worldMap->pressed = true;
         a.worldMap->dragging = true;
         a.worldMap->loadedName = "north";
         a.worldMap->seenCounter = kCopy;
       },
       [](const Application& a, bool withSession, const net::GameSession&) {
         EXPECT_FALSE(a.worldMap->open);
         EXPECT_EQ(a.worldMap->travelTarget, -1);
         EXPECT_EQ(a.worldMap->travelElapsed, 0.0);
         EXPECT_EQ(a.worldMap->travelDuration, 0.0);
         // Hover and selection use -1 after the reset, like travelTarget.
         EXPECT_EQ(a.worldMap->hover, -1);
         EXPECT_EQ(a.worldMap->selection, -1);
         EXPECT_FALSE(a.worldMap->pressed);
         EXPECT_FALSE(a.worldMap->dragging);
         EXPECT_TRUE(a.worldMap->loadedName.empty());  // its picture released
         EXPECT_EQ(a.worldMap->seenCounter, expectedCopy(withSession));
       }},
      {"paper popup",
       [](Application& a) {
         // Filled as an edited paper with received text and a size of 20 by 10, so every field has
         // something to lose.
         a.paperPopup->open = true;
         a.paperPopup->edited = true;
         a.paperPopup->editText = "written";
         a.paperPopup->mode = 2;
         a.paperPopup->paperId = 3;
         a.paperPopup->columns = 20;
         a.paperPopup->rows = 10;
         a.paperPopup->text = "received";
         a.paperPopup->seenCounter = kCopy;
       },
       [](const Application& a, bool withSession, const net::GameSession&) {
         EXPECT_FALSE(a.paperPopup->open);
         EXPECT_FALSE(a.paperPopup->edited);
         EXPECT_TRUE(a.paperPopup->editText.empty());
         EXPECT_EQ(a.paperPopup->mode, 0);
         EXPECT_EQ(a.paperPopup->paperId, 0);
         EXPECT_EQ(a.paperPopup->columns, 0);
         EXPECT_EQ(a.paperPopup->rows, 0);
         EXPECT_TRUE(a.paperPopup->text.empty());
         // Follows the session rule: 9 with a session, 4 without.
         EXPECT_EQ(a.paperPopup->seenCounter, expectedCopy(withSession));
       }},
      {"merchant window",
       [](Application& a) {
         // An open shop mid-drag of both the window and the scrollbar thumb.
         a.shop->open = true;
         a.shop->selected = 2;
         a.shop->firstRow = 3;
         a.shop->placement.dragging = true;
         a.shop->thumbDragging = true;
         a.shop->seenCounter = kCopy;
       },
       [](const Application& a, bool withSession, const net::GameSession&) {
         EXPECT_FALSE(a.shop->open);
         // The shop selection resets to -1, not 0.
         EXPECT_EQ(a.shop->selected, -1);
         EXPECT_EQ(a.shop->firstRow, 0);
         EXPECT_FALSE(a.shop->placement.dragging);
         EXPECT_FALSE(a.shop->thumbDragging);
         EXPECT_EQ(a.shop->seenCounter, expectedCopy(withSession));
       }},
      {"map id, position and entities",
       [](Application& a) {
         // Map id 5 is reset to -1, and entity 501 is placed in the session itself rather than the
         // application.
         a.mapData->currentMapId = 5;
         a.movement->playerTileKnown = true;
         a.movement->positionCounterKnown = true;
         a.session->entities[501].id = 501;
       },
       [](const Application& a, bool withSession, const net::GameSession& s) {
         EXPECT_EQ(a.mapData->currentMapId, -1);
         EXPECT_FALSE(a.movement->playerTileKnown);
         EXPECT_FALSE(a.movement->positionCounterKnown);
         // With a session the reset empties its entities. Without one, the session was held aside
         // and entity 501 survives, so empty() must equal withSession.
         EXPECT_EQ(s.entities.empty(), withSession);
       }},
      {"walking and map upkeep",
       [](Application& a) {
         a.mapData->refreshWanted = true;
         // A three-step path with the player moving, which the reset must stop and clear.
         a.movement->walkPath = {1, 2, 2};
         a.movement->playerMoving = true;
         a.mapData->mapChanged = true;
         // Together with mapChanged, this autosave timer is cleared so no save is pending for the
         // next game.
         a.mapData->mapAutosaveTimer = 10.0;
       },
       [](const Application& a, bool, const net::GameSession&) {
         EXPECT_FALSE(a.mapData->refreshWanted);
         EXPECT_TRUE(a.movement->walkPath.empty());
         EXPECT_FALSE(a.movement->playerMoving);
         EXPECT_FALSE(a.mapData->mapChanged);
         EXPECT_EQ(a.mapData->mapAutosaveTimer, 0.0);
       }},
      // The windows that show what a server sent on the player's asking,
      // the link dialog, the timer plate and a cutscene close with what
      // they held.
      {"windows of the server's answers",
       [](Application& a) {
         // The board holds a post, read lines and a status; the check expects boardId -1 and
         // everything else empty or zero.
         a.boards->open = true;
         a.boards->mode = 2;
         a.boards->boardId = 3;
         a.boards->boardTitle = "Village news";
         a.boards->posts = {net::PostEntry{false, 4, "Brann", 5, 2, "Old harvest"}};
         a.boards->readLines = {"The barley failed."};
         a.boards->status = "Posted.";
         a.mail->open = true;
         a.mail->page = 1;
         // The letter list and the open letter come from the server; the recipient written in `to`
         // is entered by the player.
         a.mail->letters.posts = {net::PostEntry{false, 7, "Brann", 5, 3, "Old debts"}};
         a.mail->letter.subject = "Old debts";
         a.mail->lettersAsked = 1;
         a.mail->readLines = {"Pay up."};
         a.mail->confirmOpen = true;
         // A pending delete of letter 7 with its confirm open; both are cancelled, and the id goes
         // back to -1.
         a.mail->pendingDeleteId = 7;
         a.mail->to = "Brann";
         a.userListWindow->open = true;
         a.userListWindow->loading = true;
         // Column 0 holds two entries built for tab 0, while the selected tab is 1.
         a.userListWindow->columns[0] = {0, 1};
         a.userListWindow->builtForTab = 0;
         a.userListWindow->tab = 1;
         a.rankingWindow->open = true;
         // The ranking window is left loading; the reset must clear that flag as well as close it.
         a.rankingWindow->loading = true;
       },
       [](const Application& a, bool, const net::GameSession&) {
         EXPECT_FALSE(a.boards->open);
         EXPECT_EQ(a.boards->mode, 0);
         EXPECT_EQ(a.boards->boardId, -1);
         EXPECT_TRUE(a.boards->boardTitle.empty());
         EXPECT_TRUE(a.boards->posts.empty());
         EXPECT_TRUE(a.boards->readLines.empty());
         EXPECT_TRUE(a.boards->status.empty());
         EXPECT_FALSE(a.mail->open);
         EXPECT_EQ(a.mail->page, 0);
         EXPECT_TRUE(a.mail->letters.posts.empty());
         EXPECT_TRUE(a.mail->letter.subject.empty());
         EXPECT_EQ(a.mail->lettersAsked, 0);
         EXPECT_TRUE(a.mail->readLines.empty());
         EXPECT_FALSE(a.mail->confirmOpen);
         EXPECT_EQ(a.mail->pendingDeleteId, -1);
         // The recipient survives the reset, unlike every other mail field checked here.
         EXPECT_EQ(a.mail->to, "Brann");  // the player's own draft stays
         EXPECT_FALSE(a.userListWindow->open);
         EXPECT_FALSE(a.userListWindow->loading);
         EXPECT_TRUE(a.userListWindow->columns[0].empty());
         // builtForTab -1 means no tab matches, so the column cache counts as unbuilt, while the
         // chosen tab is kept.
         EXPECT_EQ(a.userListWindow->builtForTab, -1);
         EXPECT_EQ(a.userListWindow->tab, 1);  // the player's choice stays
         EXPECT_FALSE(a.rankingWindow->open);
         EXPECT_FALSE(a.rankingWindow->loading);
       }},
      {"link dialog, timer plate and cutscene",
       [](Application& a) {
         a.linkDialog->open = true;
         // Set to kCopy like the other seen counters, but its check expects 0 whether or not a
         // session existed.
         a.linkDialog->seenCounter = kCopy;
         a.linkDialog->url = "https://old.example/notes";
         a.linkDialog->urlValid = true;
         a.linkDialog->openFailed = true;
         a.linkDialog->urlLines = {"https://old.example/notes"};
         // The timer plate in mode 2 at 90 seconds with 12.0 on its clock.
         a.hud->timerMode = 2;
         a.hud->timerSeconds = 90;
         a.hud->timerClock = 12.0;
         a.cutscenePlayer->playing = true;
         // A cutscene part-way through at 1.5; it must stop and rewind to 0.
         a.cutscenePlayer->time = 1.5;
       },
       [](const Application& a, bool, const net::GameSession&) {
         EXPECT_FALSE(a.linkDialog->open);
         EXPECT_EQ(a.linkDialog->seenCounter, 0);  // where the next entry starts the counter
         EXPECT_TRUE(a.linkDialog->url.empty());
         EXPECT_FALSE(a.linkDialog->urlValid);
         EXPECT_FALSE(a.linkDialog->openFailed);
         EXPECT_TRUE(a.linkDialog->urlLines.empty());
         EXPECT_EQ(a.hud->timerMode, 0);
         EXPECT_EQ(a.hud->timerSeconds, 0u);
         EXPECT_EQ(a.hud->timerClock, 0.0);
         EXPECT_FALSE(a.cutscenePlayer->playing);
         EXPECT_EQ(a.cutscenePlayer->time, 0.0);
       }},
      // What the session's records set going and the HUD drew from them.
      {"server text lines, shake, movement lock, own action, effects",
       [](Application& a) {
         // Three notice lines and a cached width of 120 that must go together.
         a.hud->noticeLines.resize(3);
         a.hud->noticeLinesWidth = 120;
         // Starts a shake and advances it by 0.02, so it is mid-shake when the reset arrives.
         a.camera->startShake(9.0, 3.0);
         a.camera->updateShake(0.02);
         // A freeze until tick 900 and an attack in progress; the check requires the freeze,
         // action, cooldown and last sent action all to be back at 0.
         a.movement->freezeUntilTicks = 900;
         a.movement->attackAction = 1;
         a.movement->attackDuration = 0.4;
         a.movement->attackElapsed = 0.1;
         a.movement->attackCooldown = 0.3;
         a.movement->lastSentAction = 1;
         a.worldEffects->effectInstances.resize(2);
         a.worldEffects->screenFlash = 0.1;
       },
       [](const Application& a, bool, const net::GameSession&) {
         EXPECT_TRUE(a.hud->noticeLines.empty());
         EXPECT_EQ(a.hud->noticeLinesWidth, 0);
         // The remaining time, both offsets and the tile margin must all read zero after the
         // reset.
         EXPECT_EQ(a.camera->shakeRemaining(), 0.0);
         EXPECT_EQ(a.camera->shakeOffsetX(), 0);
         EXPECT_EQ(a.camera->shakeOffsetY(), 0);
         EXPECT_EQ(a.camera->shakeMarginTiles(48), 0);
         EXPECT_EQ(a.movement->freezeUntilTicks, 0u);
         EXPECT_EQ(a.movement->attackAction, 0);
         EXPECT_EQ(a.movement->attackCooldown, 0.0);
         EXPECT_EQ(a.movement->lastSentAction, 0);
         EXPECT_TRUE(a.worldEffects->effectInstances.empty());
         // Uses EXPECT_LE, so a flash value at or below zero both pass.
         EXPECT_LE(a.worldEffects->screenFlash, 0.0);
       }},
      // What outlives a session, and the notice box, which the lost
      // connection and the logout close themselves.
      {"remembered NPCs", [](Application& a) { a.minimap->knownNpcs[5][502] = KnownNpc{18, 13, "Old Merchant"}; },
       [](const Application& a, bool, const net::GameSession&) {
         // The ASSERT returns from the lambda early if map 5 is gone, so the following .at calls
         // never throw.
         ASSERT_EQ(a.minimap->knownNpcs.count(5), 1u);
         EXPECT_EQ(a.minimap->knownNpcs.at(5).at(502).name, "Old Merchant");
       }},
      {"notice box", [](Application& a) { a.confirmations->noticeBoxOpen = true; },
       [](const Application& a, bool, const net::GameSession&) { EXPECT_TRUE(a.confirmations->noticeBoxOpen); }},
  };
}

// InGameApp supplies the in-game application and session reached through app() and session().
class SessionReset : public test::InGameApp {};

// Runs the whole table twice in one fixture. Each pass rewrites every value before its reset, so
// what the first pass left behind does not affect the second.
TEST_F(SessionReset, EverythingOfTheSessionGoesAndTheCounterCopiesMoveOnlyWithASession) {
  const std::vector<ResetRow> rows = resetRows();
  // Runs with a session first, then without one.
  for (const bool withSession : {true, false}) {
    SCOPED_TRACE(withSession ? "with a session" : "without a session");
    net::GameSession& s = session();
    // Every copy of a session counter the client keeps, from the list the
    // reset goes through.
    for (const CounterCopy& c : sessionCounterCopies()) {
      // Uses a pointer to member to write 9 into the session counter, while copy() returns a
      // reference to the application's copy, which gets 4.
      s.*c.value = kCounter;
      c.copy(app()) = kCopy;
    }
    // The rows are set after the counter copies, so any row that also writes a seen counter writes
    // the same kCopy.
    for (const ResetRow& row : rows) {
      SCOPED_TRACE(row.what);
      row.set(app());
    }
    std::unique_ptr<net::GameSession> held;
    // Without a session, the session pointer is moved out so resetSession sees none. Only the
    // pointer moves; the object stays where it is.
    if (!withSession) held = std::move(app().session);
    app().resetSession();
    // Puts the same session back so the checks and the next pass can use it again.
    if (!withSession) app().session = std::move(held);
    for (const ResetRow& row : rows) {
      SCOPED_TRACE(row.what);
      // Every row is checked against the session, whether or not the reset ran with it.
      row.check(app(), withSession, session());
    }
    for (const CounterCopy& c : sessionCounterCopies()) {
      // A copy marked Zero must read 0 either way. Any other copy reads 9 with a session and 4
      // without.
      const int expected = c.atReset == CopyAtReset::Zero ? 0 : expectedCopy(withSession);
      // The message names both the counter and the field that follows it, so a failure points at
      // the right entry in the list.
      EXPECT_EQ(c.copy(app()), expected) << c.counter << " as " << c.follower << " keeps it";
    }
  }
}

// The list of counter copies accounts for every change counter of the
// session: a counter added to the session is either given its copy there
// (and so taken over by the reset), or named as one that keys a cache the
// reset forgets, or as one nothing outside the session follows, which
// stays true only while no file outside the session's own mentions it.
TEST(SessionCounterCopies, AccountForEveryCounterOfTheSession) {
  // TAVRIN_SOURCE_DIR is a macro from the build that gives the root of the source tree, so the
  // test reads the real headers.
  const fs::path source = TAVRIN_SOURCE_DIR;
  std::ifstream header(source / "client" / "net" / "game_session.h");
  // Stops here if the header cannot be opened, rather than comparing against empty text.
  ASSERT_TRUE(header.good());
  std::stringstream text;
  text << header.rdbuf();
  const std::string declarations = text.str();
  std::set<std::string> inSession;
  // Captures names ending in Counter that are declared as int with an initializer. For example,
  // `int mapCounter = 0;` yields mapCounter. A counter declared any other way is not seen.
  const std::regex member(R"(\bint\s+(\w+Counter)\s*=)");
  for (auto it = std::sregex_iterator(declarations.begin(), declarations.end(), member); it != std::sregex_iterator();
       ++it) {
    inSession.insert((*it)[1].str());
  }
  // Requiring at least 20 matches keeps the comparisons below from passing vacuously if the regex
  // stops matching the header.
  ASSERT_GE(inSession.size(), 20u);

  std::set<std::string> listed;
  for (const CounterCopy& c : sessionCounterCopies()) listed.insert(c.counter);
  // Counters that key forgotten caches join the set without a duplicate check, so they may also
  // appear among the copies.
  listed.insert(kCountersKeyingForgottenCaches.begin(), kCountersKeyingForgottenCaches.end());
  for (const char* name : kUnfollowedCounters) {
    // insert().second is false when the name is already present, so an unfollowed counter that is
    // also listed elsewhere is reported.
    EXPECT_TRUE(listed.insert(name).second) << name << " is listed as followed too";
  }
  // Checks both directions: every declared counter must be listed, and every listed name must be
  // declared, which catches stale entries.
  for (const std::string& name : inSession) EXPECT_EQ(listed.count(name), 1u) << name << " has no copy in the list";
  for (const std::string& name : listed) EXPECT_EQ(inSession.count(name), 1u) << name << " is no counter of the session";

  // Walks every file under client/ to make sure no code outside the session's own files mentions
  // an unfollowed counter.
  for (const auto& entry : fs::recursive_directory_iterator(source / "client")) {
    const std::string file = entry.path().filename().string();
    // rfind(prefix, 0) == 0 is a prefix test, so files whose names start with game_session or
    // session_counter_copies are skipped.
    if (!entry.is_regular_file() || file.rfind("game_session", 0) == 0 || file.rfind("session_counter_copies", 0) == 0) {
      continue;
    }
    std::ifstream in(entry.path());
    std::stringstream body;
    body << in.rdbuf();
    for (const char* name : kUnfollowedCounters) {
      // A plain substring search, so the name counts as mentioned even inside a longer identifier.
      EXPECT_EQ(body.str().find(name), std::string::npos) << entry.path() << " follows " << name;
    }
  }
}

TEST_F(SessionReset, AnEditedMapGoesToItsCacheFileOnceAnUneditedOneStaysUnwritten) {
  // Path of map 12's cache file within kMapCacheFolder.
  const std::string file = mapCacheFilePath(kMapCacheFolder, 12);
  for (const bool edited : {true, false}) {
    SCOPED_TRACE(edited ? "edited" : "unedited");
    // A fresh 6×5 map with ground 7 at cell (2, 3), which the load below reads back.
    app().mapData->mapFile = std::make_unique<MapFile>(MapFile::createEmpty(6, 5));
    app().mapData->mapFile->setCell(2, 3, 7, 0, 0);
    app().mapData->currentMapId = 12;
    // Only this flag differs between the two passes; it decides whether the reset writes the cache
    // file.
    app().mapData->mapChanged = edited;
    app().resetSession();
    // An ASSERT, so the load below is never tried on a file that does not exist.
    ASSERT_EQ(fs::exists(file), edited);
    if (edited) {
      // Loads with the same 6 by 5 size the map was created with.
      const auto saved = loadMapCache(kMapCacheFolder, 12, 6, 5);
      ASSERT_TRUE(saved.has_value());
      EXPECT_EQ(saved->at(2, 3).ground, 7);
    }
    // Deletes the folder so the second reset starts from nothing and any file it writes would be
    // visible.
    fs::remove_all(kMapCacheFolder);
    // Even after an edited map, the second reset must write nothing, since the first reset cleared
    // the map and its changed flag.
    app().resetSession();  // the map went with the first reset
    EXPECT_FALSE(fs::exists(file));
  }
}

}  // namespace
}  // namespace tavrin::core
