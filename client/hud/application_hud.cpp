// The HUD frame around the game view: the frame picture (or a plain frame
// without it), the map name, the server's text lines in the view's top
// right corner, and the order of everything drawn inside the frame.
#include <SDL_ttf.h>

#include <algorithm>

#include "client/assets/epf_sprite.h"
#include "client/assets/ui_archive_set.h"
#include "client/hud/effects_list_state.h"
#include "client/hud/hud_layout.h"
#include "client/hud/hud_state.h"
#include "client/net/game_session.h"
#include "client/render/renderer.h"
#include "client/render/rgba_scale.h"
#include "client/render/text_layout.h"
#include "client/render/texture_cache.h"
#include "client/shell/application.h"
#include "client/windows/window_kit.h"
#include "client/world/minimap_panel.h"

namespace tavrin::core {
namespace {

// The plain frame drawn when the frame picture is not installed.
constexpr Color kPlainFrameFill = rgba(46, 36, 26);
constexpr Color kPlainColumnFill = rgba(38, 30, 22);
constexpr Color kPlainFrameEdge = rgba(120, 94, 56);

constexpr Color kMapNameColour = rgba(0, 0, 0);
constexpr Color kNoticeText = rgba(255, 228, 150);
constexpr Color kNoticeOutline = rgba(0, 0, 0);
constexpr int kNoticeWrapWidth = 394;
constexpr int kNoticeRight = 1043;
constexpr int kNoticeLeftmost = 649;
constexpr int kNoticeTop = 21;
constexpr int kNoticeBlockHeight = 655;

const resource::Font* firstOpen(std::initializer_list<const resource::Font*> fonts) {
  for (const resource::Font* f : fonts) {
    if (f) return f->get() ? f : nullptr;
  }
  return nullptr;
}

}  // namespace

void Application::renderHud() {
  if (!renderer) return;
  renderHudFrame();

  if (session && session->mapInfoValid && !session->mapName.empty()) {
    drawTextInRect(session->mapName, SDL_Rect{440, 2, 188, 17}, kMapNameColour, 1, false, false);
  }

  if (session) {
    const resource::Font* font = firstOpen({pixelFont.get(), uiFontScaled.get(), uiFont.get()});
    if (font) {
      const int scale = std::max(uiScale, 1);
      if (session->serverTextCounter != hud->noticeLinesCounter || font != hud->noticeLinesFont || scale != hud->noticeLinesScale) {
        hud->noticeLinesCounter = session->serverTextCounter;
        hud->noticeLinesFont = font;
        hud->noticeLinesScale = scale;
        buildNoticeLines(*font);
      }
      if (!hud->noticeLines.empty()) {
        const int x = std::max(kNoticeLeftmost, kNoticeRight - hud->noticeLinesWidth);
        const int step = std::max(1, TTF_FontHeight(font->get()) + 1);
        for (std::size_t i = 0; i < hud->noticeLines.size(); ++i) {
          const int y = kNoticeTop + static_cast<int>(i) * step;
          if (hud->noticeLines[i].outline) renderer->draw(*hud->noticeLines[i].outline, x - 1, y - 1);
          if (hud->noticeLines[i].text) renderer->draw(*hud->noticeLines[i].text, x, y);
        }
      }
    }
  }

  // Everything inside the frame, in this order; each decides for itself
  // whether it draws. The game windows come last, in the reverse of the
  // order in which the event routing asks them, so that the window seen on
  // top is the one a click reaches.
  renderChatLog();
  renderHudButtonStrip();
  renderHudMenu();
  renderHudInfoLabels();
  renderHudBars();
  renderSidePanelTabs();
  renderSidePanel();
  renderMessagePane();
  renderItemTooltip();
  renderChatChannelSelector();
  renderChatInput();
  renderMail();
  renderBoards();
  renderUserList();
  renderRanking();
  renderMacroWindow();
  renderSpellTooltip();
}

void Application::renderHudFrame() {
  if (!hud->hudFrameTexture && !hud->hudFrameFailed) {
    if (!ensureUiArchives(*this)) hud->hudFrameFailed = true;
    if (uiArchives && !hud->hudFrameFailed) {
      RgbaFrame frame = uiArchives->decodeFrame("frame.epf", 0, "");
      if (!frame.valid || frame.pixels.empty() || frame.width != 1024 || frame.height != 768) {
        hud->hudFrameFailed = true;
      } else if (textures) {
        // The picture's two parts are stretched to the canvas once, here,
        // with the scale quality in force, as the renderer would stretch
        // them: a frame then draws them unscaled. The minimap toggle's icon
        // is cut out of the picture now too.
        const ScaleFilter filter = scaleFilterInForce();
        const RgbaImage picture{std::move(frame.pixels), frame.width, frame.height};
        RgbaImage canvas{std::vector<std::uint8_t>(std::size_t{kCanvasWidth} * kCanvasHeight * 4, 0), kCanvasWidth,
                         kCanvasHeight};
        for (const HudFramePart& part : kHudFrameParts) scaleRgba(picture, part.art, canvas, part.canvas, filter);
        const SDL_Rect toggle = kMinimapToggleRect;
        RgbaImage icon{std::vector<std::uint8_t>(static_cast<std::size_t>(toggle.w) * toggle.h * 4, 0), toggle.w,
                       toggle.h};
        scaleRgba(picture, kMinimapToggleArt, icon, SDL_Rect{0, 0, toggle.w, toggle.h}, filter);
        try {
          Texture& iconTexture = textures->create("hud_frame_toggle", icon.width, icon.height, icon.pixels);
          hud->hudFrameTexture = &textures->create("hud_frame", canvas.width, canvas.height, canvas.pixels);
          hud->minimapToggleIcon = &iconTexture;
          hud->hudFramePieces = splitByAlpha(canvas);
          hud->hudFrameFilter = filter;
        } catch (const std::exception&) {
          hud->hudFrameFailed = true;
        }
      } else {
        hud->hudFrameFailed = true;
      }
    }
  }
  if (hud->hudFrameTexture) {
    renderer->drawPieces(*hud->hudFrameTexture, hud->hudFramePieces, 0, 0, hud->hudFrameFilter);
    return;
  }
  // Plain frame: the bands around the game view, the right column, and an
  // edge round the view.
  const SDL_Rect& v = kGameView;
  renderer->fillRect(0, 0, kCanvasWidth, v.y, kPlainFrameFill);
  renderer->fillRect(0, v.y + v.h, v.x + v.w, kCanvasHeight - v.y - v.h, kPlainFrameFill);
  renderer->fillRect(0, v.y, v.x, v.h, kPlainFrameFill);
  renderer->fillRect(v.x + v.w, v.y, kCanvasWidth - v.x - v.w, kCanvasHeight - v.y, kPlainColumnFill);
  renderer->drawRect(v.x - 1, v.y - 1, v.w + 2, v.h + 2, kPlainFrameEdge);
}

void Application::buildNoticeLines(const resource::Font& font) {
  hud->noticeLines.clear();
  hud->noticeLinesWidth = 0;
  if (!renderer || !session) return;
  TTF_Font* handle = font.get();
  if (!handle || session->serverText.empty()) return;
  const int lineHeight = std::max(1, TTF_FontHeight(handle) + 1);
  const std::size_t most = static_cast<std::size_t>(std::max(1, kNoticeBlockHeight / lineHeight));
  std::vector<std::string> held;
  for (const std::string& piece : splitLinesLf(session->serverText)) {
    if (held.size() >= most) break;
    std::vector<std::string> wrapped = wordWrap(&font, piece, kNoticeWrapWidth);
    if (wrapped.empty()) wrapped.emplace_back();
    for (std::string& line : wrapped) {
      if (held.size() >= most) break;
      held.push_back(std::move(line));
    }
  }
  for (const std::string& line : held) {
    NoticeLine entry;
    if (!line.empty()) {
      try {
        entry.outline.emplace(renderer->renderTextSolid(font.variant(font.style(), 1), line, kNoticeOutline));
      } catch (const std::exception&) {
      }
      try {
        entry.text.emplace(renderer->renderTextSolid(font, line, kNoticeText));
      } catch (const std::exception&) {
      }
      const int width = entry.text ? entry.text->width() : entry.outline ? entry.outline->width() - 2 : 0;
      hud->noticeLinesWidth = std::max(hud->noticeLinesWidth, width);
    }
    hud->noticeLines.push_back(std::move(entry));
  }
}

void Application::releaseNoticeTextures() {
  hud->noticeLines.clear();
  hud->noticeLinesWidth = 0;
  hud->noticeLinesCounter = -1;
  hud->noticeLinesFont = nullptr;
}

void Application::releaseHudTextures() {
  releaseSidePanelTextures();
  for (HudLabel& label : hud->infoLabelCache) label = HudLabel{};
  for (HudLabel& label : hud->barLabelCache) label = HudLabel{};
  // The effects list's lines.
  effectsList->effectLineTextures.clear();
}

}  // namespace tavrin::core
