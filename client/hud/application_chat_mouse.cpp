// Mouse handling of the chat area and the message pane: the channel button
// and its dropdown, the message pane's divider and scrollbar, the chat log's
// wheel, grip, thumb and track, and the click on the input line.
#include <SDL.h>

#include <algorithm>

#include "client/hud/chat_state.h"
#include "client/shell/application.h"
#include "client/windows/window_kit.h"

namespace tavrin::core {
namespace {

bool leftPress(const SDL_Event& e) { return e.type == SDL_MOUSEBUTTONDOWN && e.button.button == SDL_BUTTON_LEFT; }
bool leftRelease(const SDL_Event& e) { return e.type == SDL_MOUSEBUTTONUP && e.button.button == SDL_BUTTON_LEFT; }

}  // namespace

// Takes only left presses. With the menu open, a click inside it picks the row under the pointer,
// and a click anywhere else closes it. Either way the click is consumed so nothing behind the menu
// gets it. A row height of 0, which renderChatChannelSelector sets while the menu is closed, would
// make the division below fail, so the test guards it.
bool Application::handleChatChannelMouse(const SDL_Event& event) {
  if (!leftPress(event)) return false;
  const int x = event.button.x;
  const int y = event.button.y;
  if (chat->channelMenuOpen && pointInRect(chat->channelMenuRect, x, y) && chat->channelMenuRowHeight > 0) {
    // The menu is 144 pixels tall in rows of 24, so this gives rows 0 to 5, the six channels of
    // kChannelNames. For example, y = 533 + 50 gives row 2.
    const int row = (y - chat->channelMenuRect.y) / chat->channelMenuRowHeight;
    if (row >= 0 && row <= 5) {
      startChatInput(row, true);
    } else {
      chat->channelMenuOpen = false;
    }
    return true;
  }
  if (pointInRect(chat->channelButtonRect, x, y)) {
    chat->channelMenuOpen = !chat->channelMenuOpen;
    return true;
  }
  if (chat->channelMenuOpen) {
    chat->channelMenuOpen = false;
    return true;
  }
  return false;
}

// Both scroll values count lines up from the newest message, so a larger value shows older text.
// renderMessagePane clamps them to messagePaneMaxScroll on every frame.
bool Application::handleMessagePaneMouse(const SDL_Event& event) {
  const bool hasTrack = chat->messageTrackRect.w > 0 && chat->messageTrackRect.h > 0;
  if (event.type == SDL_MOUSEWHEEL) {
    const SDL_Rect& t = chat->messageTrackRect;
    // The wheel zone reaches 200 pixels left of the scrollbar track, so the wheel works over the
    // text and not only over the thin track.
    if (hasTrack && mouseX >= t.x - 200 && mouseX <= t.x + t.w && mouseY >= t.y && mouseY < t.y + t.h) {
      chat->messagePaneScroll = std::max(0, chat->messagePaneScroll + event.wheel.y);
      return true;
    }
    return false;
  }
  if (event.type == SDL_MOUSEMOTION) {
    const int x = event.motion.x;
    const int y = event.motion.y;
    if (chat->effectsDividerDragging) {
      // 371 and 207 are the pane's top and height in renderMessagePane. For example, y = 475 gives
      // 104 / 207 ≈ 0.50, and the clamp keeps both the effects list and the messages visible.
      chat->effectsPaneFraction = std::clamp((y - 371) / 207.0, 0.12, 0.85);
      return true;
    }
    if (chat->splitHandleDragging) {
      // A wrap width of -1 never matches the computed width, so the next renderChatLog rewraps the
      // log to the new split.
      chat->chatLogWrapWidth = -1;
      chat->chatLogDirty = true;
      const SDL_Rect& p = chat->chatLogPanelRect;
      const double width = std::max(1, p.w);
      // The fraction is the distance from the panel's right edge over the panel width. For
      // example, with x 12 and w 1044 the right edge is 1056, so x = 800 gives 256 / 1044 ≈ 0.25.
      chat->chatSplitFraction = std::clamp((p.x + p.w - x) / width, 0.15, 0.6);
      return true;
    }
    if (chat->messageThumbDragging && hasTrack) {
      const int travel = std::max(1, chat->messageTrackRect.h - chat->messageThumbRect.h);
      // Dragging down lowers the scroll, toward newer lines. For example, with a max of 30 and a
      // travel of 60, dragging 20 pixels down takes 30 × 20 / 60 = 10 off the starting scroll.
      chat->messagePaneScroll = std::clamp(chat->messageDragStartScroll - chat->messagePaneMaxScroll * (y - chat->messageDragStartY) / travel, 0,
                                     chat->messagePaneMaxScroll);
      return true;
    }
    return false;
  }
  // All three flags are cleared on any left release, and the event is consumed only if a drag was
  // under way.
  if (leftRelease(event)) {
    const bool dragging = chat->effectsDividerDragging || chat->splitHandleDragging || chat->messageThumbDragging;
    chat->effectsDividerDragging = chat->splitHandleDragging = chat->messageThumbDragging = false;
    return dragging;
  }
  if (!leftPress(event)) return false;
  const int x = event.button.x;
  const int y = event.button.y;
  if (pointInRect(chat->effectsDividerRect, x, y)) {
    chat->effectsDividerDragging = true;
    return true;
  }
  if (pointInRect(chat->splitHandleRect, x, y)) {
    chat->splitHandleDragging = true;
    return true;
  }
  if (pointInRect(chat->messageThumbRect, x, y)) {
    chat->messageThumbDragging = true;
    chat->messageDragStartY = y;
    chat->messageDragStartScroll = chat->messagePaneScroll;
    return true;
  }
  if (pointInRect(chat->messageTrackRect, x, y)) {
    // A click above the thumb moves 4 lines toward older text and a click below it moves 4 lines
    // toward newer text. Only the lower bound is enforced here.
    chat->messagePaneScroll = std::max(0, chat->messagePaneScroll + (y < chat->messageThumbRect.y ? 4 : -4));
    return true;
  }
  return false;
}

bool Application::handleChatLogMouse(const SDL_Event& event) {
  if (event.type == SDL_MOUSEMOTION) {
    const int y = event.motion.y;
    if (chat->chatLogResizing) {
      // Each 12 pixels dragged upward adds one visible line, kept between 3 and 20. For example,
      // starting at 8 lines, a 30-pixel upward drag gives 8 + 30 / 12 = 10.
      chat->chatLogVisibleLines = std::clamp(chat->chatLogDragStartValue + (chat->chatLogDragStartY - y) / 12, 3, 20);
      chat->chatLogDirty = true;
      return true;
    }
    if (chat->chatLogThumbDragging) {
      // The greatest scroll is the wrapped line count beyond the visible lines. As in the message
      // pane, dragging down lowers the scroll toward the newest lines.
      const int m = std::max(0, chat->chatLogLineCount - chat->chatLogVisibleLines);
      const int travel = std::max(1, chat->chatLogTrackRect.h - chat->chatLogThumbRect.h);
      chat->chatLogScroll = std::clamp(chat->chatLogDragStartValue - (y - chat->chatLogDragStartY) * m / travel, 0, m);
      chat->chatLogDirty = true;
      return true;
    }
    return false;
  }
  // Releases are handled before the empty-log check, so a drag still ends if the log has been
  // emptied.
  if (leftRelease(event)) {
    const bool dragging = chat->chatLogResizing || chat->chatLogThumbDragging;
    chat->chatLogResizing = chat->chatLogThumbDragging = false;
    return dragging;
  }
  if (chat->chatLog.empty()) return false;
  if (event.type == SDL_MOUSEWHEEL) {
    if (!pointInRect(chat->chatLogPanelRect, mouseX, mouseY)) return false;
    chat->chatLogScroll = std::max(0, chat->chatLogScroll + event.wheel.y);
    chat->chatLogDirty = true;
    return true;
  }
  if (!leftPress(event)) return false;
  const int x = event.button.x;
  const int y = event.button.y;
  if (pointInRect(chat->chatLogGripRect, x, y)) {
    chat->chatLogResizing = true;
    chat->chatLogDragStartY = y;
    chat->chatLogDragStartValue = chat->chatLogVisibleLines;
    return true;
  }
  if (pointInRect(chat->chatLogThumbRect, x, y)) {
    chat->chatLogThumbDragging = true;
    chat->chatLogDragStartY = y;
    chat->chatLogDragStartValue = chat->chatLogScroll;
    return true;
  }
  if (pointInRect(chat->chatLogTrackRect, x, y)) {
    // A track click pages by one less than the visible lines, so one line of context stays on
    // screen, and the step is at least 1.
    const int step = std::max(1, chat->chatLogVisibleLines - 1);
    chat->chatLogScroll = std::max(0, chat->chatLogScroll + (y < chat->chatLogThumbRect.y ? step : -step));
    chat->chatLogDirty = true;
    return true;
  }
  // Any other press inside the panel is consumed so it does not reach whatever lies under the log.
  return pointInRect(chat->chatLogPanelRect, x, y);
}

bool Application::handleChatMouse(const SDL_Event& event) {
  if (event.type == SDL_MOUSEBUTTONUP) {
    // Every handler sees the release.
    const bool a = handleMessagePaneMouse(event);
    const bool b = handleChatLogMouse(event);
    return a || b;
  }
  // For other events the channel menu goes first, so its open dropdown takes clicks over the
  // message pane and the log.
  if (handleChatChannelMouse(event)) return true;
  if (handleMessagePaneMouse(event)) return true;
  return handleChatLogMouse(event);
}

bool Application::chatDragUnderWay() const { return screenState == kScreenInGame && dragUnderWay(*chat); }

void Application::endChatDrags() { endDrags(*chat); }

}  // namespace tavrin::core
