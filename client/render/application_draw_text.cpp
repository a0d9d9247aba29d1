// Interface text: drawn from textures rendered at the window's real pixel
// size and shrunk by the UI scale, so that it stays sharp on a scaled
// window; and the one-line edit field.
#include <algorithm>

#include "client/hud/login_screens_state.h"
#include "client/render/draw_geometry.h"
#include "client/render/renderer.h"
#include "client/render/text_layout.h"
#include "client/shell/application.h"

namespace tavrin::core {
namespace {

// kTextOutline colours the offset copies stamped behind outlined text; kSelectionFill shades the
// selected span of an edit field.
constexpr Color kTextOutline = 0xeb060c12u;
constexpr Color kSelectionFill = 0x6e965a3cu;

bool hasOpenFont(const resource::Font* font) { return font != nullptr && font->get() != nullptr; }

}  // namespace

// Text textures are rendered at full window pixels. Above scale 1 they are shrunk by integer
// division, so at uiScale 2 a 101 x 30 texture is drawn 50 x 15.
void Application::drawTextTexture(const Texture& texture, int x, int y) {
  if (!renderer) return;
  if (uiScale > 1) {
    renderer->drawScaled(texture, x, y, texture.width() / uiScale, texture.height() / uiScale);
  } else {
    renderer->draw(texture, x, y);
  }
}

void Application::drawText(const std::string& text, int x, int y, Color colour) {
  const resource::Font* font = preferredUiFont();
  if (!renderer || !hasOpenFont(font) || text.empty()) return;
  if (const Texture* texture = renderer->text(*font, text, colour)) drawTextTexture(*texture, x, y);
}

void Application::drawTextInRect(const std::string& text, const SDL_Rect& rect, Color colour, int align, bool bold,
                                 bool outline) {
  const resource::Font* font = preferredUiFont();
  if (!renderer || !hasOpenFont(font) || text.empty() || rect.w <= 0 || rect.h <= 0) return;
  const Texture* texture = renderer->text(*font, text, colour);
  if (!texture) return;
  // Width and height are in UI units, at least 1. Align 1 centres the text across; any other value
  // keeps the left edge. The text is always centred vertically. Example: a rect 100 wide and a
  // text 40 wide give x = rect.x + 30.
  const int scale = uiScaleDivisor(uiScale);
  const int w = std::max(1, texture->width() / scale);
  const int h = std::max(1, texture->height() / scale);
  const int x = rect.x + (align == 1 ? (rect.w - w) / 2 : 0);
  const int y = rect.y + (rect.h - h) / 2;
  // The outline is the same text in kTextOutline stamped at the four diagonal neighbours before
  // the face is drawn over it. With bold, three more stamps cover the face's second copy one pixel
  // to the right.
  if (outline) {
    if (const Texture* shadow = renderer->text(*font, text, kTextOutline)) {
      drawTextTexture(*shadow, x - 1, y - 1);
      drawTextTexture(*shadow, x + 1, y - 1);
      drawTextTexture(*shadow, x - 1, y + 1);
      drawTextTexture(*shadow, x + 1, y + 1);
      if (bold) {
        drawTextTexture(*shadow, x + 2, y);
        drawTextTexture(*shadow, x, y - 1);
        drawTextTexture(*shadow, x, y + 1);
      }
    }
  }
  drawTextTexture(*texture, x, y);
  if (bold) drawTextTexture(*texture, x + 1, y);
}

void Application::drawBoldLabel(const std::string& text, const SDL_Rect& rect, Color colour) {
  // Prefers the large font, then the scaled one, then the base font, and draws with that font's
  // bold twin. The second copy one pixel to the right thickens it further.
  const resource::Font* font = uiFontLarge ? uiFontLarge.get() : uiFontScaled ? uiFontScaled.get() : uiFont.get();
  if (!renderer || !hasOpenFont(font) || text.empty() || rect.w <= 0 || rect.h <= 0) return;
  const Texture* texture = renderer->text(font->bold(), text, colour);
  if (!texture) return;
  const int scale = uiScaleDivisor(uiScale);
  const int x = rect.x + (rect.w - texture->width() / scale) / 2;
  const int y = rect.y + (rect.h - texture->height() / scale) / 2;
  drawTextTexture(*texture, x, y);
  drawTextTexture(*texture, x + 1, y);
}

void Application::drawEditBox(const resource::Font* font, const std::string& text, const TextCaret& caret,
                              const SDL_Rect& rect, int padding, Color colour, bool focused) {
  if (!renderer || !hasOpenFont(font) || rect.w <= 0 || rect.h <= 0) return;
  const int innerWidth = rect.w - 2 * padding;
  if (innerWidth <= 0) return;
  // Example: a text 300 wide with the caret after 250 pixels, in an inner width of 200.
  // fieldScrollX gives 50, so the text starts 50 pixels left of the padding and the caret sits at
  // the clip's right edge.
  const int textX = rect.x + padding - fieldScrollX(font, text, caret.caret, innerWidth);
  // The clip hides the scrolled-off text. Every path after this line reaches resetClip, so an
  // early return added in between would leave the clip set.
  renderer->setClip(SDL_Rect{rect.x + padding, rect.y, innerWidth, rect.h});

  // A selection is drawn only when an anchor is set, differs from the caret and lies within the
  // text. The caret's own offset is clamped to the text length by textPrefixWidth.
  if (caret.anchor != kNoAnchor && caret.anchor != caret.caret && caret.anchor <= text.size()) {
    const int sx = textPrefixWidth(font, text, std::min(caret.caret, caret.anchor));
    const int ex = textPrefixWidth(font, text, std::max(caret.caret, caret.anchor));
    if (sx < ex) renderer->fillRect(textX + sx, rect.y + 2, ex - sx, rect.h - 4, kSelectionFill);
  }
  if (!text.empty()) {
    // A text that cannot be drawn is left out; the caret still shows.
    if (const Texture* texture = renderer->text(*font, text, colour)) {
      renderer->draw(*texture, textX, rect.y + (rect.h - texture->height()) / 2);
    }
  }
  // The caret is a 2-pixel bar inset 3 pixels top and bottom, and it blinks with the login
  // screens' shared caretVisible flag.
  if (focused && loginScreens->caretVisible) {
    renderer->fillRect(textX + textPrefixWidth(font, text, caret.caret), rect.y + 3, 2, rect.h - 6, colour);
  }
  renderer->resetClip();
}

}  // namespace tavrin::core
