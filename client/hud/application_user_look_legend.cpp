// The legend page of the user look, own or another player's: entries
// wrapped once per list and width, line textures made for visible rows and
// kept, a scrollbar, and a size toggle that stretches the panel down.
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "client/hud/side_panel_state.h"
#include "client/hud/user_look.h"
#include "client/net/game_session.h"
#include "client/render/item_icons.h"
#include "client/render/renderer.h"
#include "client/render/text_layout.h"
#include "client/shell/application.h"
#include "client/windows/window_kit.h"

namespace tavrin::core {
namespace {

// Draws the legend page of the user look, from the own status page or the other player's profile,
// and handles the mouse on its scrollbar. renderUserLookLegend stretches the legend art over a
// band count from legendBandCount. It rewraps the entries through wrapLegendLines only when the
// source list, its counter or the wrap widths change. It then draws the visible rows, making each
// line texture on first need and keeping it in legendLineTextures, with rows off screen evicted by
// evictLegendTextures. The draw stores the track, thumb, previous and toggle rectangles and
// legendVisibleRows, and clamps legendScroll; handleLegendScrollMouse reads these on later events,
// so scrolling works only after a draw.
const resource::Font* legendFont(const Application& app) {
  if (app.uiFontScaled) return app.uiFontScaled.get();
  if (app.textFont) return app.textFont.get();
  return app.uiFont.get();
}

// Rounds a scaled value to the nearest whole pixel.
int lr(double v) { return static_cast<int>(std::lround(v)); }

// Hover tests use the last logical pointer position.
bool pointerIn(const Application& app, const SDL_Rect& r) {
  return r.w > 0 && r.h > 0 && pointInRect(r, app.mouseX, app.mouseY);
}

void drawControls(Application& app, const UserLookState& look) {
  const SDL_Rect& prev = look.prevRect;
  if (prev.w > 0 && prev.h > 0) {
    // The hover art is used when the pointer is inside and that art loaded.
    Texture* t = pointerIn(app, prev) && look.art.invenbut12 ? look.art.invenbut12 : look.art.invenbut5;
    if (t) app.renderer->drawScaled(*t, prev.x, prev.y, prev.w, prev.h);
  }
  const SDL_Rect& toggle = look.legendToggleRect;
  Texture* t = pointerIn(app, toggle) && look.art.invenbut11 ? look.art.invenbut11 : look.art.invenbut4;
  if (t && toggle.w > 0 && toggle.h > 0) app.renderer->drawScaled(*t, toggle.x, toggle.y, toggle.w, toggle.h);
}

}  // namespace

const std::vector<net::LegendEntry>& legendEntries(const Application& app) {
  static const std::vector<net::LegendEntry> kNone;
  // Without a session a static empty list is returned, so the reference stays valid.
  if (!app.session) return kNone;
  return app.userLook->lookingAtOtherUser ? app.session->otherProfile.legend : app.session->statusPage.legend;
}

void wrapLegendLines(Application& app, int widthFirst, int widthRest, int textScale) {
  UserLookState& look = *app.userLook;
  // Lines and cached textures are cleared together, since the textures are keyed by line index and
  // would not match new lines.
  look.legendLines.clear();
  look.legendLineTextures.clear();
  // Widths are stored before the session check, so the change test in renderUserLookLegend sees
  // them even when nothing is wrapped.
  look.legendWrapWidthFirst = widthFirst;
  look.legendWrapWidthRest = widthRest;
  if (!app.session) return;
  const resource::Font* font = legendFont(app);
  const resource::Font* ttf = font && font->get() ? font : nullptr;
  const int c = std::max(1, textScale);
  // The widths are logical while the font works in scaled pixels, so they are multiplied by the
  // text scale with a floor of 8: width 155 at scale 2 wraps at 310.
  look.legendLines = wrapLegendEntries(
      legendEntries(app), std::max(8, widthFirst * c), std::max(8, widthRest * c),
      [ttf](const std::string& text, int width) {
        // Without a usable font the wrapper yields no lines.
        return ttf ? wordWrap(ttf, text, width) : std::vector<std::string>{};
      });
}

void renderUserLookLegend(Application& app, int x0, int y0, double sx, double sy) {
  UserLookState& look = *app.userLook;
  Renderer& r = *app.renderer;
  const int n = legendBandCount(y0, sy, look.legendExpanded);
  // Each middle band is 12 art pixels high.
  const int bandH = 12 * n;
  const int w = std::max(1, lr(192 * sx));
  if (look.art.legend) {
    const SDL_Rect topSrc{0, 0, 192, 38};
    const SDL_Rect topDst{x0, y0, w, std::max(1, lr(38 * sy))};
    r.copy(*look.art.legend, &topSrc, &topDst);
    for (int i = 0; i < n; ++i) {
      // Middle bands come from art rows 38 to 265, 19 bands of 12, reused in turn when n is
      // larger: band index 19 uses row 38 again and index 20 uses row 50.
      const SDL_Rect src{0, 38 + 12 * (i % 19), 192, 12};
      // Each destination edge is rounded from art units on its own, so neighbouring bands meet
      // without gaps.
      const int top = lr((12 * i + 38) * sy);
      const SDL_Rect dst{x0, y0 + top, w, std::max(1, lr((12 * i + 50) * sy) - top)};
      r.copy(*look.art.legend, &src, &dst);
    }
    const SDL_Rect bottomSrc{0, 266, 192, 21};
    const int bottomTop = lr((bandH + 38) * sy);
    const SDL_Rect bottomDst{x0, y0 + bottomTop, w, std::max(1, lr((bandH + 59) * sy) - bottomTop)};
    r.copy(*look.art.legend, &bottomSrc, &bottomDst);
  }
  // The panel page rectangle grows with the band count; the wheel test in handleLegendScrollMouse
  // reads it.
  app.sidePanel->panelPageRect = SDL_Rect{x0, y0, w, std::max(1, lr((bandH + 59) * sy))};

  const resource::Font* font = legendFont(app);
  const int scale = std::max(1, app.uiScale);
  // Line height in logical units, or 16 without a font.
  const int lineHeight = font && font->get() ? TTF_FontHeight(font->get()) / scale : 16;
  // A row takes at least 16 art units, more when the line is taller at this scale: line height 20
  // at sy 1 gives 20.
  const int rowStep = sy > 0 ? std::max(16, static_cast<int>(std::ceil(lineHeight / sy))) : 16;
  // Rows that fit the band area less 8: 19 bands give (228 - 8) / 16 = 13 rows.
  look.legendVisibleRows = std::max(1, (bandH - 8) / rowStep);

  const int left = x0 + lr(169 * sx);
  const int width = std::max(1, lr(187 * sx) - lr(169 * sx));
  const SDL_Rect prev{left, y0 + lr((bandH + 38) * sy), width,
                      std::max(1, lr((bandH + 56) * sy) - lr((bandH + 38) * sy))};
  const SDL_Rect toggle{left, y0 + lr((bandH + 18) * sy), width,
                        std::max(1, lr((bandH + 36) * sy) - lr((bandH + 18) * sy))};
  // Without a session only the previous arrow and the toggle are placed and drawn.
  if (!app.session) {
    look.prevRect = prev;
    look.legendToggleRect = toggle;
    drawControls(app, look);
    return;
  }

  const int widthFirst = std::max(1, lr(172 * sx) - lr(17 * sx));
  const int widthRest = std::max(1, lr(172 * sx) - lr(4 * sx));
  const bool other = look.lookingAtOtherUser;
  const std::uint64_t counter = static_cast<std::uint32_t>(other ? app.session->otherProfileCounter
                                                                 : app.session->statusPageCounter);
  // The low bit marks the other player's list and the rest is the counter: own counter 7 gives 14
  // and other counter 7 gives 15, so a switch of views or a new page forces a rewrap.
  const std::uint64_t key = (other ? 1u : 0u) | (counter << 1);
  if (key != look.legendWrapKey || widthFirst != look.legendWrapWidthFirst ||
      widthRest != look.legendWrapWidthRest) {
    look.legendWrapKey = key;
    wrapLegendLines(app, widthFirst, widthRest, scale);
  }

  const int lineCount = static_cast<int>(look.legendLines.size());
  const int maxTop = std::max(0, lineCount - look.legendVisibleRows);
  // Clamping here turns kLegendScrollToEnd into the last full screen of lines and pulls back a
  // scroll left beyond a shorter list.
  app.userLook->legendScroll = std::clamp(app.userLook->legendScroll, 0, maxTop);
  const std::vector<net::LegendEntry>& entries = legendEntries(app);

  if (font && font->get()) {
    // Textures outside the visible window are dropped before drawing.
    evictLegendTextures(look.legendLineTextures, app.userLook->legendScroll, look.legendVisibleRows);
    for (int row = 0; row < look.legendVisibleRows; ++row) {
      const int idx = app.userLook->legendScroll + row;
      if (idx < 0 || idx >= lineCount) break;
      const LegendLine& line = look.legendLines[static_cast<std::size_t>(idx)];
      // A line whose entry index falls outside the current entry list is skipped.
      if (line.entryIndex < 0 || line.entryIndex >= static_cast<int>(entries.size())) continue;
      const net::LegendEntry& entry = entries[static_cast<std::size_t>(line.entryIndex)];
      const int t = row * rowStep;
      const int rowTop = y0 + lr((t + 26) * sy);
      const int rowH = std::max(1, lr((t + 26 + rowStep) * sy) - lr((t + 26) * sy));
      if (line.firstLine) {
        // The entry's icon is drawn only on its first wrapped line, centred in a box from 4 to 16
        // art units and scaled by the smaller of sx and sy.
        const LegendIcon* icon = app.getLegendIcon(entry.icon);
        if (icon && icon->texture) {
          const double s = std::min(sx, sy);
          const int iw = std::max(1, lr(icon->width * s));
          const int ih = std::max(1, lr(icon->height * s));
          const int boxLeft = x0 + lr(4 * sx);
          const int boxW = std::max(1, lr(16 * sx) - lr(4 * sx));
          r.drawScaled(*icon->texture, boxLeft + (boxW - iw) / 2, rowTop + (rowH - ih) / 2, iw, ih);
        }
      }
      // operator[] creates an empty cache entry for a new index; a render throw leaves it empty,
      // and the next frame tries again.
      LegendLineTexture& cached = look.legendLineTextures[idx];
      if (!cached.texture && !line.text.empty()) {
        try {
          cached.texture.emplace(r.renderText(*font, line.text, legendColour(entry.colour)));
          cached.width = cached.texture->width() / scale;
          cached.height = cached.texture->height() / scale;
        } catch (const std::exception&) {
          cached.texture.reset();
        }
      }
      if (!cached.texture) continue;
      // First lines start after the icon box, at 17; continuation lines start at 4. Text wider
      // than the space up to 172 is shrunk, keeping its aspect.
      const int x = x0 + (line.firstLine ? lr(17 * sx) : lr(4 * sx));
      const int maxW = std::max(1, x0 + lr(172 * sx) - x);
      int tw = cached.width;
      int th = cached.height;
      if (tw > maxW && tw > 0) {
        th = std::max(1, maxW * th / tw);
        tw = maxW;
      }
      r.drawScaled(*cached.texture, x, rowTop + (rowH - th) / 2, tw, th);
    }
  }

  // The scrollbar appears only when there are more lines than visible rows and the track would be
  // taller than its minimum.
  if (look.legendVisibleRows < lineCount && bandH + 15 > 24) {
    const SDL_Rect track{x0 + lr(178 * sx), y0 + lr(6 * sy), std::max(1, lr(181 * sx) - lr(178 * sx)),
                         std::max(1, lr((bandH + 15) * sy) - lr(6 * sy))};
    look.legendTrackRect = track;
    SDL_BlendMode previous = SDL_BLENDMODE_NONE;
    // The draw blend mode is switched to blending for the translucent boxes and restored
    // afterwards.
    SDL_GetRenderDrawBlendMode(r.get(), &previous);
    SDL_SetRenderDrawBlendMode(r.get(), SDL_BLENDMODE_BLEND);
    app.drawRoundedBox(track, 1, rgba(40, 24, 10, 200), rgba(20, 12, 6, 220));
    const int h = scrollThumbHeight(track.h, look.legendVisibleRows, lineCount, lr(18 * sy));
    // The thumb moves in proportion: track height 100, thumb 20, scroll 3 of maxTop 6 gives 80·3/6
    // = 40 below the track top.
    const int top = track.y + (maxTop > 0 ? std::max(0, track.h - h) * app.userLook->legendScroll / maxTop : 0);
    look.legendThumbRect = SDL_Rect{x0 + lr(174 * sx), top, std::max(4, lr(185 * sx) - lr(174 * sx)), h};
    app.drawRoundedBox(look.legendThumbRect, 4, rgba(226, 186, 116, 245), rgba(92, 60, 24, 255));
    SDL_SetRenderDrawBlendMode(r.get(), previous);
  } else {
    // With no scrollbar its rectangles are zeroed and any thumb drag ends.
    look.legendTrackRect = look.legendThumbRect = SDL_Rect{0, 0, 0, 0};
    look.legendThumbDragging = false;
  }
  // The legend is the last page, so it has no next arrow.
  look.nextRect = SDL_Rect{0, 0, 0, 0};
  look.prevRect = prev;
  look.legendToggleRect = toggle;
  drawControls(app, look);
}

bool handleLegendScrollMouse(Application& app, const SDL_Event& event) {
  UserLookState& look = *app.userLook;
  if (!app.session) return false;
  const int page = look.lookingAtOtherUser ? look.otherLookPage : app.userLook->userLookPage;
  const int maxTop =
      std::max(0, static_cast<int>(look.legendLines.size()) - std::max(1, look.legendVisibleRows));
  // Events are ignored, and a thumb drag ended, unless tab 0 shows page 2 with more lines than
  // fit.
  if (app.sidePanel->sidePanelTab != 0 || page != 2 || maxTop == 0) {
    look.legendThumbDragging = false;
    return false;
  }
  int& scroll = app.userLook->legendScroll;
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN: {
      if (event.button.button != SDL_BUTTON_LEFT) return false;
      const int x = event.button.x;
      const int y = event.button.y;
      if (look.legendThumbRect.w > 0 && pointInRect(look.legendThumbRect, x, y)) {
        look.legendThumbDragging = true;
        // legendThumbGrab keeps the pointer's offset within the thumb, so the thumb does not jump
        // on the first motion.
        look.legendThumbGrab = y - look.legendThumbRect.y;
        return true;
      }
      if (look.legendTrackRect.w > 0 && pointInRect(look.legendTrackRect, x, y)) {
        const int rows = std::max(1, look.legendVisibleRows);
        // A track click moves by one screen of rows: up when above the thumb, down otherwise.
        scroll = std::clamp(y < look.legendThumbRect.y ? scroll - rows : scroll + rows, 0, maxTop);
        return true;
      }
      return false;
    }
    case SDL_MOUSEBUTTONUP:
      if (event.button.button != SDL_BUTTON_LEFT || !look.legendThumbDragging) return false;
      look.legendThumbDragging = false;
      return true;
    case SDL_MOUSEMOTION: {
      if (!look.legendThumbDragging) return false;
      const int range = std::max(1, look.legendTrackRect.h - look.legendThumbRect.h);
      const int p = std::clamp(event.motion.y - look.legendThumbGrab - look.legendTrackRect.y, 0, range);
      // Thumb position maps linearly to scroll: range 80, p 40 and maxTop 6 give 3.
      scroll = std::clamp(maxTop * p / range, 0, maxTop);
      return true;
    }
    case SDL_MOUSEWHEEL: {
      // The wheel acts only while the pointer is over the panel page, 3 lines per notch, moving up
      // for a positive wheel.y.
      if (app.sidePanel->panelPageRect.w <= 0 || !pointInRect(app.sidePanel->panelPageRect, app.mouseX, app.mouseY)) return false;
      scroll = std::clamp(scroll - 3 * event.wheel.y, 0, maxTop);
      return true;
    }
    default: return false;
  }
}

}  // namespace tavrin::core
