// The chat line and its letter prompts, the chat log, the chat bar, the
// message log and pane.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "client/hud/text_caret.h"
#include "client/render/color.h"
#include "client/render/texture.h"

namespace tavrin::core {

struct ChatLine {
  std::string text;
  Color colour = 0;
  std::vector<std::string> wrapped;
};

struct InventoryNoticeEntry {
  std::string text;
  std::uint32_t value = 0;
  bool operator==(const InventoryNoticeEntry&) const = default;
};

struct ChatState {
  // A key just opened a text prompt: its own character is dropped once.
  bool suppressNextText = false;
  // The chat/command/prompt text entry of the HUD.
  bool textEntryActive = false;
  int textEntryPromptKind = 0;  // 4: the numeric prompt
  std::string textEntryText;
  std::vector<std::string> messageLog;  // oldest first, at most 50
  int messageLogCounter = 0;
  int chatChannel = 0;  // 0 say, 1 shout, 2 whisper, 3 group, 4 clan, 5 nation
  bool whisperNameSet = false;
  std::string whisperName;
  std::deque<std::string> whisperPartners;  // newest first, at most 16
  int whisperPartnerRecall = -1;
  bool channelMenuOpen = false;
  std::uint64_t editCaret = 0;
  std::uint64_t editAnchor = kNoAnchor;
  std::deque<std::string> chatHistory;  // newest first, at most 20
  int chatHistoryRecall = -1;
  std::string chatSavedText;
  int lastDroppedSlot = -1;
  double lastDroppedAge = 0.0;
  bool spaceHeld = false;
  std::deque<ChatLine> chatLog;  // oldest first, at most 200
  int chatLogLineCount = 0;
  int chatLogWrapWidth = 0;
  int chatLogScroll = 0;
  bool chatLogDirty = false;
  std::unordered_map<int, InventoryNoticeEntry> inventorySnapshot;
  bool inventoryNoticesArmed = false;
  double inventoryStableTime = 0.0;
  int chatSplit = 1;
  double chatSplitFraction = 0.25;
  bool chatLogHidden = false;
  int chatLogOpacity = 1;
  int chatLogVisibleLines = 6;
  SDL_Rect chatLogPanelRect{0, 0, 0, 0};
  SDL_Rect chatLogTrackRect{0, 0, 0, 0};
  SDL_Rect chatLogThumbRect{0, 0, 0, 0};
  SDL_Rect chatLogGripRect{0, 0, 0, 0};
  bool chatLogResizing = false;
  bool chatLogThumbDragging = false;
  int chatLogDragStartY = 0;
  int chatLogDragStartValue = 0;
  std::vector<std::optional<Texture>> chatLineTextures;
  std::vector<std::optional<Texture>> chatOutlineTextures;
  SDL_Rect splitHandleRect{0, 0, 0, 0};
  bool splitHandleDragging = false;
  SDL_Rect channelButtonRect{0, 0, 0, 0};
  SDL_Rect channelMenuRect{0, 0, 0, 0};
  int channelMenuRowHeight = 0;
  std::optional<Texture> chatInputTexture;
  std::string chatInputTextureText;
  SDL_Rect messagePaneRegion{0, 0, 0, 0};
  double effectsPaneFraction = 0.42;
  SDL_Rect effectsDividerRect{0, 0, 0, 0};
  bool effectsDividerDragging = false;
  std::vector<std::string> messagePaneLines;
  std::vector<std::optional<Texture>> messagePaneTextures;
  int messagePaneCacheVersion = -1;
  int messagePaneCacheWidth = -1;
  int messagePaneScroll = 0;
  int messagePaneMaxScroll = 0;
  SDL_Rect messageTrackRect{0, 0, 0, 0};
  SDL_Rect messageThumbRect{0, 0, 0, 0};
  bool messageThumbDragging = false;
  int messageDragStartY = 0;
  int messageDragStartScroll = 0;
};

// A grip, a divider or a thumb of the chat log or the message pane is being
// dragged.
inline bool dragUnderWay(const ChatState& c) {
  return c.chatLogResizing || c.chatLogThumbDragging || c.splitHandleDragging || c.effectsDividerDragging ||
         c.messageThumbDragging;
}
// Ends them all: at a release, when their owner closes, at the session reset.
inline void endDrags(ChatState& c) {
  c.chatLogResizing = c.chatLogThumbDragging = c.splitHandleDragging = false;
  c.effectsDividerDragging = c.messageThumbDragging = false;
}

}  // namespace tavrin::core
