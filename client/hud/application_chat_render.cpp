// Drawing of the chat area (log panel, channel button, input line) and of
// the message pane of the right-hand column.
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <exception>

#include "client/hud/chat_letters.h"
#include "client/hud/chat_state.h"
#include "client/hud/effects_list_state.h"
#include "client/hud/group_tab_state.h"
#include "client/hud/side_panel_state.h"
#include "client/hud/targeting_state.h"
#include "client/hud/text_edit_state.h"
#include "client/hud/user_look.h"
#include "client/render/draw_geometry.h"
#include "client/render/renderer.h"
#include "client/render/text_layout.h"
#include "client/shell/application.h"

namespace tavrin::core {
namespace {

// A zero-size rectangle, written into hit rectangles to switch them off. The mouse code also
// treats a track of zero width or height as absent.
constexpr SDL_Rect kNoRect{0, 0, 0, 0};
constexpr Color kThumbFill = rgba(205, 160, 90, 235);
constexpr Color kThumbBorder = rgba(90, 65, 30, 235);
// Indexed by channel number 0 to 5, matching the rows of the channel dropdown.
constexpr std::array<const char*, 6> kChannelNames = {"Talk", "Shout", "Whisper", "Group", "Clan", "Nation"};

// Restores the renderer's blend mode when it goes out of scope.
class BlendScope {
 public:
  // Saves the current draw blend mode and switches to alpha blending, so the translucent rgba
  // fills drawn in the scope blend with what lies beneath. Copying is deleted so the saved mode is
  // restored exactly once.
  explicit BlendScope(SDL_Renderer* r) : renderer_(r) {
    SDL_GetRenderDrawBlendMode(r, &previous_);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
  }
  ~BlendScope() { SDL_SetRenderDrawBlendMode(renderer_, previous_); }
  BlendScope(const BlendScope&) = delete;
  BlendScope& operator=(const BlendScope&) = delete;

 private:
  SDL_Renderer* renderer_;
  SDL_BlendMode previous_ = SDL_BLENDMODE_NONE;
};

// An expanded page of the side panel reaches down over the message pane:
// the items, spells or group page, or the legend page of a user look.
bool expandedPageCoversPane(const Application& app) {
  // Tab 0 covers the pane only when the legend is expanded and the page shown, for the other user
  // or for oneself, is page 2.
  switch (app.sidePanel->sidePanelTab) {
    case 0: {
      const UserLookState& look = *app.userLook;
      return look.legendExpanded && (look.lookingAtOtherUser ? look.otherLookPage : look.userLookPage) == 2;
    }
    case 1: return app.sidePanel->inventoryExpanded;
    case 2: return app.sidePanel->spellsExpanded;
    case 3: return app.groupTab->groupExpanded;
    default: return false;
  }
}

void fillAndOutline(Renderer& r, const SDL_Rect& rect, Color fill, Color border) {
  r.fillRect(rect.x, rect.y, rect.w, rect.h, fill);
  r.drawRect(rect.x, rect.y, rect.w, rect.h, border);
}

int lineHeightOf(const resource::Font* font, int scale) {
  // Line skip in logical pixels, with a floor of 10. For example, a skip of 28 at scale 2 gives
  // 14, and a skip of 16 at scale 2 gives 8, which is raised to 10.
  const int h = TTF_FontLineSkip(font->get()) / scale;
  return h <= 10 ? 10 : h;
}

}  // namespace

void Application::renderChatLog() {
  if (!renderer) return;
  if (chat->chatLogHidden) {
    // A hidden log clears every hit rectangle so its mouse handlers find nothing to hit.
    chat->chatLogPanelRect = chat->chatLogTrackRect = chat->chatLogThumbRect = chat->chatLogGripRect = chat->splitHandleRect = kNoRect;
    return;
  }
  const resource::Font* font = chatLogFont();
  if (!font || !font->get()) return;
  const int s = uiScale < 2 ? 1 : uiScale;
  const int lineH = lineHeightOf(font, s);
  const int n = std::clamp(chat->chatLogVisibleLines, 3, 20);
  // The panel grows upward from a fixed bottom. For example, with a line height of 14 and 8 lines,
  // top = 666 - 112 = 554, and the panel is 120 tall.
  const int top = std::max(9, 666 - lineH * n);
  const SDL_Rect panel{12, top, 1044, 674 - top};
  chat->chatLogPanelRect = panel;
  const bool split = chat->chatSplit == 1;
  int end = 1056;
  int trackX = 1044;
  int wrapWidth = 1023;
  if (split) {
    // In split view the log ends where the effects list begins. For example, a fraction of 0.3
    // gives 313, so the log ends at 743, the track sits at 725 and text wraps at 704.
    end = 1056 - std::min(std::max(static_cast<int>(std::trunc(chat->chatSplitFraction * 1044)), 90), 954);
    trackX = end - 18;
    wrapWidth = end - 39;
  }
  if (wrapWidth != chat->chatLogWrapWidth) rewrapChatLog(wrapWidth);
  // In split view the panel and the effects list are still drawn when the log is empty.
  if (chat->chatLog.empty() && !split) return;

  const int rows = std::max(1, (panel.h - 8) / lineH);
  const int maxScroll = std::max(0, chat->chatLogLineCount - rows);
  // Scroll is clamped again here because wheel and track clicks only bound it below. A changed
  // value forces the textures to be rebuilt.
  const int kept = std::clamp(chat->chatLogScroll, 0, maxScroll);
  if (kept != chat->chatLogScroll) {
    chat->chatLogScroll = kept;
    chat->chatLogDirty = true;
  }
  if (chat->chatLogDirty) {
    chat->chatLineTextures.clear();
    chat->chatOutlineTextures.clear();
    const int total = chat->chatLogLineCount;
    const int first = std::max(0, total - chat->chatLogScroll - rows);
    const int last = total - chat->chatLogScroll;
    int index = 0;
    for (const ChatLine& entry : chat->chatLog) {
      for (const std::string& line : entry.wrapped) {
        if (index >= first && index < last) {
          std::optional<Texture> outline;
          std::optional<Texture> text;
          try {
            outline.emplace(renderer->renderText(font->variant(font->style(), s), line, rgba(0, 0, 0, 255)));
          } catch (const std::exception&) {
          }
          try {
            text.emplace(renderer->renderText(*font, line, entry.colour));
          } catch (const std::exception&) {
          }
          // A failed render still pushes an empty entry, so texture i always stays on screen row
          // i.
          chat->chatOutlineTextures.push_back(std::move(outline));
          chat->chatLineTextures.push_back(std::move(text));
        }
        ++index;
      }
    }
    chat->chatLogDirty = false;
  }

  BlendScope blend(renderer->get());
  // Opacity 0 draws a solid panel and 1 a half-transparent one. Any other value draws no panel
  // background.
  if (chat->chatLogOpacity == 0) {
    fillAndOutline(*renderer, panel, rgba(46, 34, 18, 255), rgba(150, 120, 70, 220));
  } else if (chat->chatLogOpacity == 1) {
    fillAndOutline(*renderer, panel, rgba(46, 34, 18, 128), rgba(150, 120, 70, 110));
  }
  chat->chatLogGripRect = SDL_Rect{1044, top + 1, 11, 9};
  // The grip stays at x 1044. In split view the track moves left and takes the full height, and
  // otherwise it starts below the grip.
  chat->chatLogTrackRect = split ? SDL_Rect{trackX, top + 1, 11, panel.h - 3} : SDL_Rect{trackX, top + 10, 11, panel.h - 12};
  const SDL_Rect& track = chat->chatLogTrackRect;
  renderer->fillRect(track.x, track.y, track.w, track.h, rgba(26, 20, 10, 170));
  // The thumb is sized by the share of lines visible, with a floor of 14. For example, a track of
  // 108 with 8 of 50 lines gives 17.
  int thumbH = track.h * rows / std::max(1, chat->chatLogLineCount);
  thumbH = track.h < 15 ? 14 : std::clamp(thumbH, 14, track.h);
  const int travel = std::max(0, track.h - thumbH);
  // The thumb sits at the bottom when the scroll is 0, on the newest lines, and at the top when
  // the scroll is at its maximum.
  const int offset = maxScroll >= 1 ? (maxScroll - chat->chatLogScroll) * travel / maxScroll : travel;
  chat->chatLogThumbRect = SDL_Rect{track.x + 1, track.y + offset, 9, thumbH};
  fillAndOutline(*renderer, chat->chatLogThumbRect, kThumbFill, kThumbBorder);
  const SDL_Rect& grip = chat->chatLogGripRect;
  fillAndOutline(*renderer, grip, kThumbFill, kThumbBorder);
  renderer->fillRect(grip.x + 2, grip.y + 2, grip.w - 4, 1, kThumbBorder);
  renderer->fillRect(grip.x + 2, grip.y + 5, grip.w - 4, 1, kThumbBorder);
  if (split) {
    renderer->fillRect(end - 3, top + 3, 1, panel.h - 6, rgba(150, 120, 70, 200));
    const int t = std::max(18, panel.h / 4);
    // The split handle is centred on the panel's height and is at least 18 tall. Dragging it is
    // handled in handleMessagePaneMouse.
    chat->splitHandleRect = SDL_Rect{end - 6, top + (panel.h - t) / 2, 6, t};
    fillAndOutline(*renderer, chat->splitHandleRect, kThumbFill, kThumbBorder);
  } else {
    chat->splitHandleRect = kNoRect;
  }
  for (std::size_t i = 0; i < chat->chatLineTextures.size(); ++i) {
    const int y = top + lineH * static_cast<int>(i);
    // The black outline copy is drawn one pixel left of and above the coloured text, as a shadow.
    if (i < chat->chatOutlineTextures.size() && chat->chatOutlineTextures[i]) drawTextTexture(*chat->chatOutlineTextures[i], 15, y + 3);
    if (chat->chatLineTextures[i]) drawTextTexture(*chat->chatLineTextures[i], 16, y + 4);
  }
  if (split) renderEffectsList(SDL_Rect{end + 4, top + 13, 1048 - end, panel.h - 17}, false, true, kNoRect);
}

void Application::renderChatChannelSelector() {
  if (!renderer) return;
  // Uses the large UI font, then the scaled one, then the base font.
  const resource::Font* font = uiFontLarge ? uiFontLarge.get() : uiFontScaled ? uiFontScaled.get() : uiFont.get();
  if (!font) return;
  const auto name = [](int channel) { return kChannelNames[static_cast<std::size_t>(std::clamp(channel, 0, 5))]; };
  chat->channelButtonRect = SDL_Rect{15, 680, 98, 28};
  drawRoundedBox(chat->channelButtonRect, 5, chat->channelMenuOpen ? rgba(214, 176, 108, 235) : rgba(186, 150, 88, 235),
                 rgba(96, 68, 32, 235));
  drawBoldLabel(name(chat->chatChannel), chat->channelButtonRect, rgba(30, 20, 5, 255));
  if (!chat->channelMenuOpen) {
    chat->channelMenuRect = kNoRect;
    chat->channelMenuRowHeight = 0;
    return;
  }
  chat->channelMenuRowHeight = 24;
  // The dropdown opens upward. Six rows of 24 run from 533 to 677, just above the button at 680,
  // and handleChatChannelMouse reads rows in that same height.
  chat->channelMenuRect = SDL_Rect{15, 533, 98, 144};
  drawRoundedBox(chat->channelMenuRect, 5, rgba(60, 44, 22, 228), rgba(150, 120, 70, 240));
  for (int i = 0; i < 6; ++i) {
    const SDL_Rect row{15, 533 + 24 * i, 98, 24};
    if (i == std::clamp(chat->chatChannel, 0, 5)) {
      drawRoundedBox(SDL_Rect{17, row.y + 1, 94, 22}, 3, rgba(124, 96, 46, 235), rgba(124, 96, 46, 235));
    }
    drawBoldLabel(name(i), row, rgba(252, 242, 218, 255));
  }
}

void Application::renderChatInput() {
  // A spell waiting for its target shows its question with the line closed.
  const bool targetSpellWaits = targeting->pendingSpellId != 0 && targeting->pendingSpellType == 2;
  if (!renderer || (!chat->textEntryActive && !targetSpellWaits) || !uiFont) return;
  const resource::Font* font = uiFontScaled ? uiFontScaled.get() : uiFont.get();
  const std::string prefix = chatPromptText();
  const std::string shown = chat->textEntryActive ? prefix + chat->textEntryText : prefix;
  // The texture is rebuilt only when the shown text changes. A failed render resets the cache so
  // the next frame tries again.
  if (!chat->chatInputTexture || chat->chatInputTextureText != shown) {
    try {
      chat->chatInputTexture.emplace(renderer->renderText(*font, shown, rgba(25, 15, 0, 255)));
      chat->chatInputTextureText = shown;
    } catch (const std::exception&) {
      chat->chatInputTexture.reset();
      chat->chatInputTextureText.clear();
      return;
    }
  }
  const int s = uiScale < 2 ? 1 : uiScale;
  const int d = chat->chatInputTexture->height() / s;
  const int y = 682 + (25 - d) / 2;
  // The selection and caret are shown only for prompts that isSingleKeyPrompt does not flag.
  // Positions count the prefix, since the texture holds prefix and answer together.
  const bool showMarks = chat->textEntryActive && !isSingleKeyPrompt(chat->textEntryPromptKind) && font->get();
  const std::uint64_t size = chat->textEntryText.size();
  if (showMarks && chatSelectionStart() != chatSelectionEnd()) {
    const int x1 = textPrefixWidth(font, shown, prefix.size() + std::min(chatSelectionStart(), size)) / s;
    const int x2 = textPrefixWidth(font, shown, prefix.size() + std::min(chatSelectionEnd(), size)) / s;
    if (x1 < x2) renderer->fillRect(132 + x1, y, std::max(1, x2 - x1), d < 3 ? 2 : d, rgba(150, 178, 222, 255));
  }
  drawTextTexture(*chat->chatInputTexture, 132, y);
  // The caret is drawn during the first 0.55 of each second of the blink clock.
  if (showMarks && std::fmod(textEdit->caretBlinkClock, 1.0) < 0.55) {
    const int x = 132 + textPrefixWidth(font, shown, prefix.size() + std::min(chat->editCaret, size)) / s;
    renderer->fillRect(x, y + 1, 1, std::max(2, d - 2), rgba(25, 15, 0, 255));
  }
}

void Application::renderMessagePane() {
  if (!renderer) return;
  if (expandedPageCoversPane(*this)) {
    // Nothing under the page may take the pointer: the pane's divider and
    // scrollbar, and the effects list it holds outside the split view.
    chat->effectsDividerRect = chat->messageTrackRect = chat->messageThumbRect = kNoRect;
    if (chat->chatSplit != 1) effectsList->effectsPaneRect = effectsList->effectsTrackRect = effectsList->effectsThumbRect = kNoRect;
    return;
  }
  const resource::Font* font = uiFontScaled ? uiFontScaled.get() : uiFont.get();
  if (!font || !font->get()) return;
  const int s = uiScale < 2 ? 1 : uiScale;
  // The pane occupies this fixed region. Outside split view its top part is given to the effects
  // list, above a draggable divider.
  chat->messagePaneRegion = SDL_Rect{1078, 371, 170, 207};
  int top = 371;
  int height = 207;
  if (chat->chatSplit == 1) {
    chat->effectsDividerRect = kNoRect;
  } else {
    // The effects share is kept between 18 and 180 pixels. For example, a fraction of 0.5 gives
    // 103, which puts the divider at 474, the messages at 484 and leaves a message height of 94.
    const int m = std::min(std::max(static_cast<int>(std::trunc(chat->effectsPaneFraction * 207)), 18), 180);
    renderEffectsList(SDL_Rect{1078, 371, 170, m}, true, false, SDL_Rect{1261, 371, 6, m});
    BlendScope blend(renderer->get());
    renderer->fillRect(1078, m + 375, 170, 1, rgba(120, 84, 40, 150));
    chat->effectsDividerRect = SDL_Rect{1146, m + 371, 34, 9};
    drawRoundedBox(chat->effectsDividerRect, 3, rgba(214, 176, 110, 240), rgba(110, 76, 36, 240));
    top = m + 381;
    height = 197 - m;
  }
  if (!chat->messageLog.empty()) {
    const int width = std::max(16, 170 * s);
    // The wrapped lines are rebuilt only when the log counter or the wrap width changes. The width
    // is given in font pixels, at 170 times the scale.
    if (chat->messagePaneCacheVersion != chat->messageLogCounter || chat->messagePaneCacheWidth != width) {
      chat->messagePaneLines.clear();
      chat->messagePaneTextures.clear();
      for (const std::string& entry : chat->messageLog) {
        std::vector<std::string> wrapped;
        try {
          wrapped = wordWrap(font, entry, width);
        } catch (const std::exception&) {
          wrapped = {entry};
        }
        for (const std::string& line : wrapped) {
          chat->messagePaneLines.push_back(line);
          std::optional<Texture> texture;
          // Empty wrapped lines get no texture but keep their slot, so rows stay aligned.
          if (!line.empty()) {
            try {
              texture.emplace(renderer->renderText(*font, line, rgba(62, 40, 18, 255)));
            } catch (const std::exception&) {
            }
          }
          chat->messagePaneTextures.push_back(std::move(texture));
        }
      }
      chat->messagePaneCacheVersion = chat->messageLogCounter;
      chat->messagePaneCacheWidth = width;
    }
  }
  const int lineH = lineHeightOf(font, s);
  const int rows = height / lineH;
  const int lines = chat->messageLog.empty() ? 0 : static_cast<int>(chat->messagePaneTextures.size());
  if (rows <= 0 || lines == 0) {
    chat->messageTrackRect = chat->messageThumbRect = kNoRect;
    return;
  }
  chat->messagePaneMaxScroll = std::max(0, lines - rows);
  chat->messagePaneScroll = std::clamp(chat->messagePaneScroll, 0, chat->messagePaneMaxScroll);
  if (chat->messagePaneMaxScroll == 0) {
    chat->messageTrackRect = chat->messageThumbRect = kNoRect;
  } else {
    // The track is trimmed to whole lines. For example, a height of 94 with lines of 14 gives a
    // track of 84.
    const SDL_Rect track{1261, top, 6, height - height % lineH};
    sliderKnobRect(track, chat->messagePaneScroll, chat->messagePaneMaxScroll, true, chat->messageTrackRect, chat->messageThumbRect);
    if (!drawScrollbarArt(chat->messageTrackRect, chat->messageThumbRect)) {
      BlendScope blend(renderer->get());
      drawRoundedBox(chat->messageTrackRect, 2, rgba(120, 84, 40, 130), rgba(86, 58, 26, 170));
      drawRoundedBox(chat->messageThumbRect, 2, rgba(226, 186, 116, 240), rgba(120, 84, 40, 240));
    }
  }
  // As in the chat log, scroll counts up from the newest line, so the visible window ends scroll
  // lines before the last one.
  const int first = std::max(0, lines - chat->messagePaneScroll - rows);
  const int last = lines - chat->messagePaneScroll;
  for (int i = first; i < last; ++i) {
    const auto& texture = chat->messagePaneTextures[static_cast<std::size_t>(i)];
    if (texture) drawTextTexture(*texture, 1078, top + (i - first) * lineH);
  }
}

void Application::releaseChatTextures() {
  chat->chatLineTextures.clear();
  chat->chatOutlineTextures.clear();
  chat->chatLogDirty = true;
  chat->chatInputTexture.reset();
  chat->chatInputTextureText.clear();
  chat->messagePaneLines.clear();
  chat->messagePaneTextures.clear();
  // A version and width of -1 cannot match a computed width of at least 16, so the next
  // renderMessagePane rebuilds its lines. chatLogDirty does the same for the chat log textures.
  chat->messagePaneCacheVersion = -1;
  chat->messagePaneCacheWidth = -1;
}

}  // namespace tavrin::core
