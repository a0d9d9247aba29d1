// Mouse handling of the chat area and the message pane: the channel button
// and its dropdown, the message pane's divider and scrollbar, the chat log's
// wheel, grip, thumb and track, and the click on the input line.
#include <SDL.h>

#include <algorithm>

#include "client/shell/application.h"
#include "client/windows/window_kit.h"

namespace tavrin::core {
namespace {

bool leftPress(const SDL_Event& e) { return e.type == SDL_MOUSEBUTTONDOWN && e.button.button == SDL_BUTTON_LEFT; }
bool leftRelease(const SDL_Event& e) { return e.type == SDL_MOUSEBUTTONUP && e.button.button == SDL_BUTTON_LEFT; }

}  // namespace

bool Application::handleChatChannelMouse(const SDL_Event& event) {
  if (!leftPress(event)) return false;
  const int x = event.button.x;
  const int y = event.button.y;
  if (channelMenuOpen && pointInRect(channelMenuRect, x, y) && channelMenuRowHeight > 0) {
    const int row = (y - channelMenuRect.y) / channelMenuRowHeight;
    if (row >= 0 && row <= 5) {
      startChatInput(row, true);
    } else {
      channelMenuOpen = false;
    }
    return true;
  }
  if (pointInRect(channelButtonRect, x, y)) {
    channelMenuOpen = !channelMenuOpen;
    return true;
  }
  if (channelMenuOpen) {
    channelMenuOpen = false;
    return true;
  }
  return false;
}

bool Application::handleMessagePaneMouse(const SDL_Event& event) {
  const bool hasTrack = messageTrackRect.w > 0 && messageTrackRect.h > 0;
  if (event.type == SDL_MOUSEWHEEL) {
    const SDL_Rect& t = messageTrackRect;
    if (hasTrack && mouseX >= t.x - 200 && mouseX <= t.x + t.w && mouseY >= t.y && mouseY < t.y + t.h) {
      messagePaneScroll = std::max(0, messagePaneScroll + event.wheel.y);
      return true;
    }
    return false;
  }
  if (event.type == SDL_MOUSEMOTION) {
    const int x = event.motion.x;
    const int y = event.motion.y;
    if (effectsDividerDragging) {
      effectsPaneFraction = std::clamp((y - 371) / 207.0, 0.12, 0.85);
      return true;
    }
    if (splitHandleDragging) {
      chatLogWrapWidth = -1;
      chatLogDirty = true;
      const SDL_Rect& p = chatLogPanelRect;
      const double width = std::max(1, p.w);
      chatSplitFraction = std::clamp((p.x + p.w - x) / width, 0.15, 0.6);
      return true;
    }
    if (messageThumbDragging && hasTrack) {
      const int travel = std::max(1, messageTrackRect.h - messageThumbRect.h);
      messagePaneScroll = std::clamp(messageDragStartScroll - messagePaneMaxScroll * (y - messageDragStartY) / travel, 0,
                                     messagePaneMaxScroll);
      return true;
    }
    return false;
  }
  if (leftRelease(event)) {
    const bool dragging = effectsDividerDragging || splitHandleDragging || messageThumbDragging;
    effectsDividerDragging = splitHandleDragging = messageThumbDragging = false;
    return dragging;
  }
  if (!leftPress(event)) return false;
  const int x = event.button.x;
  const int y = event.button.y;
  if (pointInRect(effectsDividerRect, x, y)) {
    effectsDividerDragging = true;
    return true;
  }
  if (pointInRect(splitHandleRect, x, y)) {
    splitHandleDragging = true;
    return true;
  }
  if (pointInRect(messageThumbRect, x, y)) {
    messageThumbDragging = true;
    messageDragStartY = y;
    messageDragStartScroll = messagePaneScroll;
    return true;
  }
  if (pointInRect(messageTrackRect, x, y)) {
    messagePaneScroll = std::max(0, messagePaneScroll + (y < messageThumbRect.y ? 4 : -4));
    return true;
  }
  return false;
}

bool Application::handleChatLogMouse(const SDL_Event& event) {
  if (event.type == SDL_MOUSEMOTION) {
    const int y = event.motion.y;
    if (chatLogResizing) {
      chatLogVisibleLines = std::clamp(chatLogDragStartValue + (chatLogDragStartY - y) / 12, 3, 20);
      chatLogDirty = true;
      return true;
    }
    if (chatLogThumbDragging) {
      const int m = std::max(0, chatLogLineCount - chatLogVisibleLines);
      const int travel = std::max(1, chatLogTrackRect.h - chatLogThumbRect.h);
      chatLogScroll = std::clamp(chatLogDragStartValue - (y - chatLogDragStartY) * m / travel, 0, m);
      chatLogDirty = true;
      return true;
    }
    return false;
  }
  if (leftRelease(event)) {
    const bool dragging = chatLogResizing || chatLogThumbDragging;
    chatLogResizing = chatLogThumbDragging = false;
    return dragging;
  }
  if (chatLog.empty()) return false;
  if (event.type == SDL_MOUSEWHEEL) {
    if (!pointInRect(chatLogPanelRect, mouseX, mouseY)) return false;
    chatLogScroll = std::max(0, chatLogScroll + event.wheel.y);
    chatLogDirty = true;
    return true;
  }
  if (!leftPress(event)) return false;
  const int x = event.button.x;
  const int y = event.button.y;
  if (pointInRect(chatLogGripRect, x, y)) {
    chatLogResizing = true;
    chatLogDragStartY = y;
    chatLogDragStartValue = chatLogVisibleLines;
    return true;
  }
  if (pointInRect(chatLogThumbRect, x, y)) {
    chatLogThumbDragging = true;
    chatLogDragStartY = y;
    chatLogDragStartValue = chatLogScroll;
    return true;
  }
  if (pointInRect(chatLogTrackRect, x, y)) {
    const int step = std::max(1, chatLogVisibleLines - 1);
    chatLogScroll = std::max(0, chatLogScroll + (y < chatLogThumbRect.y ? step : -step));
    chatLogDirty = true;
    return true;
  }
  return pointInRect(chatLogPanelRect, x, y);
}

bool Application::handleChatMouse(const SDL_Event& event) {
  if (event.type == SDL_MOUSEBUTTONUP) {
    // Every handler sees the release.
    const bool a = handleMessagePaneMouse(event);
    const bool b = handleChatLogMouse(event);
    return a || b;
  }
  if (handleChatChannelMouse(event)) return true;
  if (handleMessagePaneMouse(event)) return true;
  return handleChatLogMouse(event);
}

}  // namespace tavrin::core
