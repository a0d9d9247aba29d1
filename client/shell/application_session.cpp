// The application's side of the map-server session: the reaction to a lost
// connection, the item metadata upkeep and the session queries of the
// interface.
#include "client/shell/application.h"

namespace tavrin::core {

namespace {

constexpr std::size_t kMessageLogLines = 50;
constexpr int kTilePixels = 48;

}  // namespace

void Application::onConnectionLost() {
  if (session) {
    session->closeMapConnection();
    session->closeLoginConnection();
  }
  resetSession();
  networkStatusText = "Disconnected from server (connection lost)";
  screenState = kScreenLogin;
  // As on leaving the game: the ID stays, the password goes.
  loginPassword.clear();
  loginPasswordCaret = TextCaret{};
  logoutConfirmOpen = false;
  noticeBoxOpen = false;
  noticeQueue.clear();
  loginFormOpen = false;
  loginFormMessage.clear();
  disconnectedNoticeShown = true;
  if (loginMusic) Mix_PlayMusic(loginMusic, -1);
}

void Application::loadItemMetadata() {
  net::loadItemMetadata(metadataSync, itemMetadata, metaCacheFile);
}

void Application::syncItemMetadata() {
  if (!session) return;
  if (net::syncItemMetadata(metadataSync, itemMetadata, *session, metaCacheFile)) {
    appendMessageLog("Item data updated.");
  }
}

void Application::saveItemMetadataAtShutdown() {
  net::saveItemMetadataIfChanged(metadataSync, metaCacheFile);
}

bool Application::entityWorldPosition(std::uint32_t entityId, double& x, double& y) const {
  if (!session) return false;
  if (session->ownIdKnown && entityId == session->ownEntityId) {
    x = playerPixelX;
    y = playerPixelY;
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

int Application::ownEntityId() const {
  if (!session) return 0;
  if (session->ownIdKnown) return static_cast<int>(session->ownEntityId);
  return session->ownLookId > 0 ? session->ownLookId : 0;
}

void Application::appendMessageLog(const std::string& text) {
  if (text.empty()) return;
  messageLog.push_back(text);
  if (messageLog.size() > kMessageLogLines) {
    messageLog.erase(messageLog.begin(),
                     messageLog.begin() + static_cast<std::ptrdiff_t>(messageLog.size() - kMessageLogLines));
  }
  ++messageLogCounter;
}

}  // namespace tavrin::core
