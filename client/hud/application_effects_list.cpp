// The list of running timed effects, drawn into a pane its caller chooses:
// plain effects first, then those of the player's spells in bold, in one
// column with a separator or in two columns side by side.
#include <SDL_ttf.h>

#include <algorithm>

#include "client/hud/effects_list_state.h"
#include "client/render/draw_geometry.h"
#include "client/render/renderer.h"
#include "client/shell/application.h"
#include "client/windows/window_kit.h"

namespace tavrin::core {
namespace {

struct EffectColours {
  Color effect, spell, separator, track, thumb;
};

// Light text for the chat log, dark text for the message pane.
constexpr EffectColours kLightScheme{0xffd4e4eau, 0xff7a96ffu, 0x9682a0b4u, 0x96141a1eu, 0xdca5c3d2u};
constexpr EffectColours kDarkScheme{0xff12283eu, 0xff081069u, 0xaa285478u, 0x96285478u, 0xdc1c3e5cu};

bool sameLines(const std::vector<EffectLine>& a, const std::vector<EffectLine>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].text != b[i].text || a[i].fromSpell != b[i].fromSpell) return false;
  }
  return true;
}

}  // namespace

// The rectangles and row counts stored in effectsList here are what handleEffectsListMouse reads.
// A knobTrack of positive size puts the scrollbar there as a slider knob. Without one, a pane at
// least 34 wide may get a 7-pixel bar inside its right edge.
void Application::renderEffectsList(const SDL_Rect& pane, bool darkText, bool twoColumns, const SDL_Rect& knobTrack) {
  const resource::Font* font = uiFontScaled ? uiFontScaled.get() : uiFont.get();
  // A pane narrower than 9 or shorter than 5 draws nothing and leaves the stored scroll state as
  // it was.
  if (!renderer || pane.w < 9 || pane.h < 5 || !font || !font->get()) return;
  TTF_Font* ttf = font->get();
  const EffectColours& colours = darkText ? kDarkScheme : kLightScheme;

  std::vector<EffectLine> lines = timedEffectLines();
  // Textures are rebuilt when a line's text or kind changed or the scheme switched. They are also
  // rebuilt when the texture count no longer matches, as after releaseHudTextures clears them.
  if (!sameLines(lines, effectsList->effectLines) || darkText != effectsList->effectLinesDarkText || effectsList->effectLineTextures.size() != lines.size()) {
    effectsList->effectLineTextures.clear();
    for (const EffectLine& line : lines) {
      // Each line gets exactly one slot, so texture indices stay aligned with effectLines even
      // when rendering fails.
      try {
        effectsList->effectLineTextures.emplace_back(renderer->renderText(
            line.fromSpell ? font->bold() : *font, line.text, line.fromSpell ? colours.spell : colours.effect));
      } catch (const std::exception&) {
        effectsList->effectLineTextures.emplace_back();  // this line stays empty
      }
    }
    effectsList->effectLines = std::move(lines);
    effectsList->effectLinesDarkText = darkText;
  }

  // The font's line skip is in scaled pixels, so it is divided back by the scale, with at least 10
  // per row. For example, a skip of 36 at scale 2 gives rows of 18.
  const int rowHeight = std::max(10, TTF_FontLineSkip(ttf) / std::max(1, uiScale));
  // Spell lines are drawn from index m onward, so effectLines must hold the plain lines before the
  // spell lines.
  const int e = static_cast<int>(std::count_if(effectsList->effectLines.begin(), effectsList->effectLines.end(),
                                               [](const EffectLine& l) { return l.fromSpell; }));
  const int m = static_cast<int>(effectsList->effectLines.size()) - e;
  const bool hasKnob = knobTrack.w > 0 && knobTrack.h > 0;
  // An inner bar costs 9 pixels of width: a 7-pixel track and a 2-pixel gap.
  const bool innerAllowed = !hasKnob && pane.w >= 34;
  // Whether two columns fit is judged with the inner bar's width already taken off, even if the
  // bar turns out not to be needed.
  const int usable = innerAllowed ? pane.w - 9 : pane.w;
  const bool columns = twoColumns && e > 0 && usable >= 200;
  const bool separator = !columns && m > 0 && e > 0;
  // For example, 3 plain and 2 spell lines give 3 rows in columns. In one column they give 3+2+1 =
  // 6, with the separator as row 3.
  const int rows = columns ? std::max(m, e) : m + e + (separator ? 1 : 0);
  effectsList->effectsTotalRows = rows;
  const int visible = std::max(1, pane.h / rowHeight);
  const int maximum = std::max(0, rows - visible);
  // Clamped every frame, so a list that shrank never leaves the scroll past its end.
  effectsList->effectsScroll = std::clamp(effectsList->effectsScroll, 0, maximum);
  effectsList->effectsVisibleRows = std::min(std::max(1, rows), visible);
  // Cleared so that when no scrollbar is drawn, the mouse handler's hit tests find nothing.
  effectsList->effectsTrackRect = effectsList->effectsThumbRect = SDL_Rect{0, 0, 0, 0};
  effectsList->effectsPaneRect = pane;

  const bool innerBar = innerAllowed && rows > visible;
  const int textWidth = innerBar ? pane.w - 9 : pane.w;
  // The columns are split by an 8-pixel gap. For example, a text width of 300 gives columns of
  // 146, and the right one starts at pane.x + 154.
  const int columnWidth = (textWidth - 8) / 2;
  const int rightX = columnWidth > 0 ? pane.x + columnWidth + 8 : pane.x;
  // In two columns a line is cut at its column's width, so a long effect
  // name never runs under the spell beside it.
  const int scale = std::max(1, uiScale);
  // Texture sizes are in scaled pixels. The cut source rectangle is therefore columnWidth times
  // the scale wide, while the target is columnWidth canvas pixels wide.
  const auto drawLine = [&](std::size_t index, int x, int y) {
    if (index >= effectsList->effectLineTextures.size() || !effectsList->effectLineTextures[index]) return;
    const Texture& texture = *effectsList->effectLineTextures[index];
    if (!columns || columnWidth <= 0 || texture.width() / scale <= columnWidth) {
      drawTextTexture(texture, x, y);
      return;
    }
    const SDL_Rect source{0, 0, columnWidth * scale, texture.height()};
    const SDL_Rect target{x, y, columnWidth, texture.height() / scale};
    renderer->copy(texture, &source, &target);
  };
  // A row that would not fit wholly inside the pane is not drawn.
  for (int i = 0; (i + 1) * rowHeight <= pane.h && i < visible; ++i) {
    const int j = i + effectsList->effectsScroll;
    if (j >= rows) break;
    const int y = pane.y + i * rowHeight;
    if (columns) {
      if (j < m) drawLine(static_cast<std::size_t>(j), pane.x, y);
      if (j < e) drawLine(static_cast<std::size_t>(m + j), rightX, y);
    } else if (separator && j == m) {
      SDL_SetRenderDrawBlendMode(renderer->get(), SDL_BLENDMODE_BLEND);
      renderer->fillRect(pane.x, y + rowHeight / 2, textWidth, 1, colours.separator);
    } else {
      drawLine(static_cast<std::size_t>(separator && j > m ? j - 1 : j), pane.x, y);
    }
  }

  if (rows <= visible) return;
  if (hasKnob) {
    sliderKnobRect(knobTrack, effectsList->effectsScroll, maximum, false, effectsList->effectsTrackRect, effectsList->effectsThumbRect);
    // When no scrollbar art is drawn, plain rounded boxes stand in for the knob's track and thumb.
    if (!drawScrollbarArt(effectsList->effectsTrackRect, effectsList->effectsThumbRect)) {
      SDL_SetRenderDrawBlendMode(renderer->get(), SDL_BLENDMODE_BLEND);
      drawRoundedBox(effectsList->effectsTrackRect, 2, 0x82285478u, 0xa012283cu);
      drawRoundedBox(effectsList->effectsThumbRect, 2, 0xf074bae2u, 0xdc1c3e5cu);
    }
    return;
  }
  if (!innerBar) return;
  const SDL_Rect track{pane.x + pane.w - 7, pane.y, 7, pane.h};
  drawScrollbar(track, rows, visible, effectsList->effectsScroll, effectsList->effectsTrackRect, effectsList->effectsThumbRect, 1, 1);
  // A track width still 0 after drawScrollbar is taken to mean it drew nothing, and the flat bar
  // below is drawn instead.
  if (effectsList->effectsTrackRect.w > 0) return;
  SDL_SetRenderDrawBlendMode(renderer->get(), SDL_BLENDMODE_BLEND);
  renderer->fillRect(track.x, track.y, track.w, track.h, colours.track);
  // The thumb is proportional, at least 10 high. A track of 100 with 4 of 10 rows visible gives
  // 40. At scroll 3 of a maximum 6, its top sits (100-40)*3/6 = 30 down.
  const int thumbH = std::max(10, track.h * visible / std::max(1, rows));
  const SDL_Rect thumb{track.x, track.y + std::max(0, track.h - thumbH) * effectsList->effectsScroll / std::max(1, maximum), track.w,
                       thumbH};
  renderer->fillRect(thumb.x, thumb.y, thumb.w, thumb.h, colours.thumb);
  // Stored so the flat bar takes clicks and drags like the drawn one.
  effectsList->effectsTrackRect = track;
  effectsList->effectsThumbRect = thumb;
}

// The event is consumed when true is returned; the rectangles and counts used are those of the
// last draw.
bool Application::handleEffectsListMouse(const SDL_Event& event) {
  EffectsListDrag& drag = effectsList->effectsListDrag;
  const int maximum = std::max(0, effectsList->effectsTotalRows - effectsList->effectsVisibleRows);
  // When nothing can scroll, any drag ends and the event is left to others.
  if (maximum == 0) {
    drag.dragging = false;
    return false;
  }
  switch (event.type) {
    case SDL_MOUSEWHEEL:
      if (!pointInRect(effectsList->effectsPaneRect, mouseX, mouseY)) return false;
      // A positive wheel y (away from the user) moves towards the first row.
      effectsList->effectsScroll = std::clamp(effectsList->effectsScroll - event.wheel.y, 0, maximum);
      return true;
    case SDL_MOUSEMOTION: {
      if (!drag.dragging) return false;
      // The thumb's top is mapped linearly over the track's free travel. With travel 60 and a
      // maximum of 6, a top 30 below the track gives scroll 3.
      const int travel = std::max(1, effectsList->effectsTrackRect.h - effectsList->effectsThumbRect.h);
      effectsList->effectsScroll =
          std::clamp((event.motion.y - drag.offset - effectsList->effectsTrackRect.y) * maximum / travel, 0, maximum);
      return true;
    }
    case SDL_MOUSEBUTTONUP:
      if (event.button.button != SDL_BUTTON_LEFT || !drag.dragging) return false;
      drag.dragging = false;
      return true;
    case SDL_MOUSEBUTTONDOWN: {
      if (event.button.button != SDL_BUTTON_LEFT) return false;
      const int x = event.button.x;
      const int y = event.button.y;
      if (pointInRect(effectsList->effectsThumbRect, x, y)) {
        drag.dragging = true;
        // The grab offset keeps the same point of the thumb under the cursor while dragging.
        drag.offset = y - effectsList->effectsThumbRect.y;
        return true;
      }
      if (!pointInRect(effectsList->effectsTrackRect, x, y)) return false;
      const int step = std::max(1, effectsList->effectsVisibleRows);
      // A click on the track away from the thumb pages one screenful towards the click.
      effectsList->effectsScroll = std::clamp(effectsList->effectsScroll + (y < effectsList->effectsThumbRect.y ? -step : step), 0, maximum);
      return true;
    }
    default: return false;
  }
}

bool Application::effectsListDragUnderWay() const { return screenState == kScreenInGame && dragUnderWay(*effectsList); }

void Application::endEffectsListDrags() { endDrags(*effectsList); }

}  // namespace tavrin::core
