// The application's side of the map-server session: the reaction to a lost
// connection, the item metadata upkeep and the session queries of the
// interface.
#include "client/hud/chat_state.h"
#include "client/hud/login_screens_state.h"
#include "client/net/game_session.h"
#include "client/net/session_records.h"
#include "client/shell/application.h"
#include "client/shell/item_metadata_state.h"
#include "client/windows/confirmations_state.h"
#include "client/world/movement_state.h"

namespace tavrin::core {

namespace {

// The message log keeps at most this many of the newest lines.
constexpr std::size_t kMessageLogLines = 50;
// Tile edge in pixels, used to turn a tile position into a pixel position.
constexpr int kTilePixels = 48;

}  // namespace

// Closes both connections and resets the session, then returns to the login screen with a status
// text. The password is cleared, the form is closed, and pending notices and the logout
// confirmation are dropped.
void Application::onConnectionLost() {
  if (session) {
    session->closeMapConnection();
    session->closeLoginConnection();
  }
  resetSession();
  networkStatusText = "Disconnected from server (connection lost)";
  screenState = kScreenLogin;
  // As on leaving the game: the ID stays, the password goes.
  loginScreens->loginPassword.clear();
  loginScreens->loginPasswordCaret = TextCaret{};
  confirmations->logoutConfirmOpen = false;
  confirmations->noticeBoxOpen = false;
  confirmations->noticeQueue.clear();
  loginScreens->loginFormOpen = false;
  loginScreens->loginFormMessage.clear();
  confirmations->disconnectedNoticeShown = true;
  // A loop count of -1 makes SDL_mixer repeat the login music until it is halted.
  if (loginScreens->loginMusic) Mix_PlayMusic(loginScreens->loginMusic, -1);
}

void Application::loadItemMetadata() {
  net::loadItemMetadata(metadataCache->metadataSync, metadataCache->itemMetadata, metadataCache->metaCacheFile);
}

void Application::syncItemMetadata() {
  if (!session) return;
  // The log line appears only when the sync reports a change.
  if (net::syncItemMetadata(metadataCache->metadataSync, metadataCache->itemMetadata, *session, metadataCache->metaCacheFile)) {
    appendMessageLog("Item data updated.");
  }
}

void Application::saveItemMetadataAtShutdown() {
  net::saveItemMetadataIfChanged(metadataCache->metadataSync, metadataCache->metaCacheFile);
}

// Returns false with no session or an unknown ID. The own entity is answered from the local
// movement position, not from its entity record.
bool Application::entityWorldPosition(std::uint32_t entityId, double& x, double& y) const {
  if (!session) return false;
  if (session->ownIdKnown && entityId == session->ownEntityId) {
    x = movement->playerPixelX;
    y = movement->playerPixelY;
    return true;
  }
  const auto found = session->entities.find(entityId);
  if (found == session->entities.end()) return false;
  const net::SessionEntity& e = found->second;
  if (e.motionPlaced) {
    x = e.drawX;
    y = e.drawY;
  } else {
    // Not placed by the motion step yet: the centre of its tile.
    x = e.tileX * kTilePixels + kTilePixels / 2;
    y = e.tileY * kTilePixels + kTilePixels / 2;
  }
  return true;
}

// Falls back to the look ID while the own entity ID is unknown, and gives 0 when neither is
// available.
int Application::ownEntityId() const {
  if (!session) return 0;
  if (session->ownIdKnown) return static_cast<int>(session->ownEntityId);
  return session->ownLookId > 0 ? session->ownLookId : 0;
}

// Empty text is ignored. The oldest lines are erased down to the limit, and the counter rises on
// every append, so a change is visible even when the size stays at 50.
void Application::appendMessageLog(const std::string& text) {
  if (text.empty()) return;
  chat->messageLog.push_back(text);
  if (chat->messageLog.size() > kMessageLogLines) {
    chat->messageLog.erase(chat->messageLog.begin(),
                     chat->messageLog.begin() + static_cast<std::ptrdiff_t>(chat->messageLog.size() - kMessageLogLines));
  }
  ++chat->messageLogCounter;
}

}  // namespace tavrin::core
