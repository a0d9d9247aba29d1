// The right column's labels (name, level, two status texts), the vita,
// mana and experience gauges with their numbers, the gold and the tile
// coordinates, and the timer plate over the game view.
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "client/assets/epf_sprite.h"
#include "client/assets/ui_archive_set.h"
#include "client/hud/hud_layout.h"
#include "client/hud/hud_state.h"
#include "client/net/game_session.h"
#include "client/net/session_records.h"
#include "client/render/renderer.h"
#include "client/render/text_fitting.h"
#include "client/render/texture_cache.h"
#include "client/shell/application.h"
#include "client/windows/window_kit.h"
#include "client/world/movement_state.h"

namespace tavrin::core {
namespace {

constexpr Color kInfoText = rgba(255, 255, 255);
constexpr Color kInfoShadow = rgba(26, 16, 6);
constexpr Color kBarShadow = rgba(18, 14, 10);
constexpr Color kBarNumber = rgba(232, 192, 120);
constexpr Color kGoldNumber = rgba(124, 168, 88);
constexpr Color kTileNumber = rgba(170, 180, 212);
// Indexed like the six texts in renderHudBars: vita, mana, gold, experience, tile x and tile y.
constexpr Color kBarLabelColours[6] = {kBarNumber, kBarNumber, kGoldNumber, kBarNumber, kTileNumber, kTileNumber};

// Plain gauges drawn when the gauge pictures are not installed.
constexpr Color kPlainGauge[3] = {rgba(176, 40, 32), rgba(40, 84, 176), rgba(220, 204, 160)};

// Handed as artY to drawHudBar and on to hudGaugeRect to place each gauge.
constexpr int kVitaArtY = 659;
constexpr int kManaArtY = 678;
constexpr int kExpArtY = 716;

constexpr Color kTimerPlate = rgba(16, 12, 9, 105);

// One row per gauge kind (vita, mana, experience), with entries for body, left cap and right cap.
// This matches barArt's indices, and the names serve as texture cache keys.
const char* const kBarArtNames[3][3] = {
    {"statbar_red_body", "statbar_red_l", "statbar_red_r"},
    {"statbar_blu_body", "statbar_blu_l", "statbar_blu_r"},
    {"statbar_crm_body", "statbar_crm_l", "statbar_crm_r"},
};

// The first font that is set is chosen. If that font has no open handle, null is returned rather
// than the next one being tried.
const resource::Font* labelFont(const Application& app) {
  const resource::Font* f = app.textFont ? app.textFont.get() : app.uiFontScaled ? app.uiFontScaled.get()
                                                                                  : app.uiFont.get();
  return f && f->get() ? f : nullptr;
}

// Renders the label's two textures when its text changed; false when it
// has nothing to draw.
bool refreshLabel(Renderer& renderer, const resource::Font& font, int scale, HudLabel& label,
                  const std::string& text, Color colour, Color shadow) {
  // A label whose rendering failed has no texture, so it is tried again on every call even when
  // the text is unchanged.
  if (text != label.text || !label.texture) {
    label.text = text;
    label.texture.reset();
    label.shadow.reset();
    label.width = 0;
    label.height = 0;
    try {
      label.texture.emplace(renderer.renderText(font, text, colour));
      label.shadow.emplace(renderer.renderText(font, text, shadow));
      // Sizes are kept in canvas pixels; a 60x24 texture at scale 2 is drawn at 30x12.
      label.width = label.texture->width() / scale;
      label.height = label.texture->height() / scale;
    } catch (const std::exception&) {
      // Both are dropped, so a label never draws with only half of its pair.
      label.texture.reset();
      label.shadow.reset();
    }
  }
  return label.texture.has_value();
}

// Callers draw only after refreshLabel returned true, so the texture is present. The shadow, drawn
// at four one-pixel offsets, makes an outline.
void drawLabel(Renderer& renderer, const HudLabel& label, int x, int y) {
  if (label.shadow) {
    renderer.drawScaled(*label.shadow, x - 1, y, label.width, label.height);
    renderer.drawScaled(*label.shadow, x + 1, y, label.width, label.height);
    renderer.drawScaled(*label.shadow, x, y - 1, label.width, label.height);
    renderer.drawScaled(*label.shadow, x, y + 1, label.width, label.height);
  }
  renderer.drawScaled(*label.texture, x, y, label.width, label.height);
}

}  // namespace

void Application::renderHudInfoLabels() {
  if (!renderer || !session) return;
  const resource::Font* font = labelFont(*this);
  if (!font) return;
  const int scale = std::max(uiScale, 1);
  const resource::Font& bold = font->bold();
  // Widths are returned in canvas pixels, the units of the label boxes.
  const WidthMeasurer measure = [&bold, scale](const std::string& s) { return bold.width(s) / scale; };
  // The text order matches infoLabelCache and hudInfoLabelRects. The level stays empty until the
  // status is valid, which clears its label.
  const std::string texts[4] = {
      session->ownName,
      session->statusValid ? std::to_string(session->statusValues.level) : std::string(),
      session->statusPage.line3,
      session->statusPage.tagText,
  };
  for (std::size_t i = 0; i < 4; ++i) {
    HudLabel& label = hud->infoLabelCache[i];
    const SDL_Rect& rect = hudInfoLabelRects()[i];
    // A pixel is left free on each side; a box of 2 or less fits nothing.
    const int fitWidth = rect.w > 2 && rect.h > 2 ? rect.w - 2 : 0;
    // The fitted form is kept until the text, the box or the font changes.
    std::string fitted = label.text;
    if (texts[i] != label.source || fitWidth != label.fitWidth || bold.serial() != label.fitFont) {
      fitted = fitWidth > 0 ? fitHudLabel(texts[i], fitWidth, measure) : std::string();
    }
    if (fitted.empty()) {
      // Resetting the entry clears its source too, so the next text is fitted anew.
      label = HudLabel{};
      continue;
    }
    // What the fitted form was made from is remembered with it, drawn or
    // not: a text that failed to render is fitted again once it changes.
    const bool drawn = refreshLabel(*renderer, bold, scale, label, fitted, kInfoText, kInfoShadow);
    label.source = texts[i];
    label.fitWidth = fitWidth;
    label.fitFont = bold.serial();
    if (!drawn) continue;
    drawLabel(*renderer, label, rect.x + (rect.w - label.width) / 2, rect.y + (rect.h - label.height) / 2);
  }
}

void Application::renderHudBars() {
  if (!renderer || !session) return;
  const resource::Font* font = labelFont(*this);
  if (!font) return;
  // The art is needed before any gauge draws; it is attempted once per application, failure
  // included.
  loadHudBarArt();

  const bool status = session->statusValid;
  const net::StatusValues& v = session->statusValues;
  if (status) {
    const auto u32 = [](int n) { return static_cast<std::uint32_t>(n); };
    // A gauge is skipped whenever gaugeFraction yields no value; the experience gauge is always
    // drawn while the status is valid.
    if (const auto f = gaugeFraction(u32(v.vita), u32(v.maxVita))) drawHudBar(0, kVitaArtY, *f);
    if (const auto f = gaugeFraction(u32(v.mana), u32(v.maxMana))) drawHudBar(1, kManaArtY, *f);
    drawHudBar(2, kExpArtY, experienceFraction(v.expPercent));
  }

  // Texts left empty clear their labels, so without a valid status only the tile coordinates can
  // show.
  std::string texts[6];
  if (status) {
    texts[0] = formatThousandsComma(static_cast<std::uint32_t>(v.vita));
    texts[1] = formatThousandsComma(static_cast<std::uint32_t>(v.mana));
    texts[2] = formatThousandsComma(v.gold);
    texts[3] = formatThousandsComma(static_cast<std::uint32_t>(v.exp));
  }
  if (session->positionKnown) {
    texts[4] = formatTileCoordinate(movement->playerTileX);
    texts[5] = formatTileCoordinate(movement->playerTileY);
  }
  const int scale = std::max(uiScale, 1);
  const resource::Font& bold = font->bold();
  for (std::size_t i = 0; i < 6; ++i) {
    HudLabel& label = hud->barLabelCache[i];
    if (texts[i].empty()) {
      label = HudLabel{};
      continue;
    }
    if (!refreshLabel(*renderer, bold, scale, label, texts[i], kBarLabelColours[i], kBarShadow)) continue;
    const HudBarLabelSpec& spec = hudBarLabelSpecs()[i];
    // The label is centred vertically within the gauge's band, converted from art rows by hudArtY.
    const int top = hudArtY(spec.artY);
    const int bandHeight = hudArtY(spec.artY + spec.artHeight) - top;
    drawLabel(*renderer, label, hudBarLabelX(spec, label.width), top + (bandHeight - label.height) / 2);
  }
}

void Application::loadHudBarArt() {
  if (hud->barArtLoaded) return;
  // Set first, so a failed load is not retried on later frames.
  hud->barArtLoaded = true;
  if (!textures) {
    hud->barArtFailed = true;
    return;
  }
  if (!ensureUiArchives(*this)) hud->barArtFailed = true;
  if (uiArchives) {
    const int firstFrame[3] = {0, 3, 9};
    for (int kind = 0; kind < 3; ++kind) {
      for (int part = 0; part < 3; ++part) {
        Texture*& slot = hud->barArt[static_cast<std::size_t>(kind)][static_cast<std::size_t>(part)];
        try {
          // Each kind's three frames lie next to each other from its first frame. Mana's right
          // cap, for example, is frame 3+2 = 5.
          const RgbaFrame frame = uiArchives->decodeFrame("bar.epf", firstFrame[kind] + part, "");
          if (frame.valid && !frame.pixels.empty() && frame.width > 0 && frame.height > 0) {
            slot = &textures->create(kBarArtNames[kind][part], frame.width, frame.height, frame.pixels);
          }
        } catch (const std::exception&) {
          // A decode failure empties only that slot; drawHudBar checks each slot before use.
          slot = nullptr;
        }
      }
    }
  }
  // Only the vita body decides overall failure. Other missing parts are handled per kind when
  // drawing.
  if (!hud->barArt[0][0]) {
    hud->barArtFailed = true;
    SDL_Log("Milestone 234: bar.epf missing from bint0.dat - the VITA/MANA gauges will not draw (the numbers still will)");
  }
}

void Application::drawHudBar(int kind, int artY, double fraction) {
  if (!renderer || kind < 0 || kind > 2) return;
  const SDL_Rect r = hudGaugeRect(artY, fraction);
  // A gauge under 2 pixels wide, such as a nearly empty one, draws nothing.
  if (r.w < 2) return;
  const auto& art = hud->barArt[static_cast<std::size_t>(kind)];
  if (hud->barArtFailed || !art[0]) {
    // No gauge pictures: a plain bar of the gauge's colour.
    renderer->fillRect(r.x, r.y, r.w, r.h, kPlainGauge[kind]);
    return;
  }
  // The caps take 3 pixels at each end and the body stretches between them. A width of 50 gives a
  // body at x+3, 44 wide, and a right cap at x+47.
  if (r.w > 7 && art[1] && art[2]) {
    renderer->drawScaled(*art[1], r.x, r.y, 3, r.h);
    renderer->drawScaled(*art[0], r.x + 3, r.y, r.w - 6, r.h);
    renderer->drawScaled(*art[2], r.x + r.w - 3, r.y, 3, r.h);
  } else {
    renderer->drawScaled(*art[0], r.x, r.y, r.w, r.h);
  }
}

void Application::updateHudTimer(double dt) {
  // A changed counter means the server sent a new timer. The local clock restarts, and zero
  // seconds turns the timer off.
  if (session && session->timerCounter != hud->timerCounterSeen) {
    hud->timerCounterSeen = session->timerCounter;
    hud->timerMode = session->timerMode;
    hud->timerSeconds = session->timerSeconds;
    hud->timerClock = 0.0;
    if (hud->timerSeconds == 0) hud->timerMode = 0;
  }
  advanceHudTimer(hud->timerMode, hud->timerSeconds, hud->timerClock, dt);
}

bool Application::loadTimerGlyphs() {
  if (hud->timerGlyphsFailed || !renderer || !textures) return false;
  // The first glyph doubles as the loaded marker; a failure is remembered and never retried.
  if (hud->timerGlyphs[0]) return true;
  if (!ensureUiArchives(*this)) {
    hud->timerGlyphsFailed = true;
    return false;
  }
  try {
    // Frames 0 to 9 are the digits and frame 10 the colon, matching glyphOf in renderTimerOverlay.
    for (int k = 0; k <= 10; ++k) {
      RgbaFrame frame = uiArchives->decodeFrame("NUMBER.EPF", k, "NPAL5.PAL");
      if (!frame.valid || frame.pixels.empty() || frame.width <= 0 || frame.height <= 0) {
        hud->timerGlyphsFailed = true;
        return false;
      }
      const std::size_t i = static_cast<std::size_t>(k);
      hud->timerGlyphs[i] = &textures->create("timer_glyph_" + std::to_string(k), frame.width, frame.height, frame.pixels);
      hud->timerGlyphBoxes[i] = HudGlyphBox{frame.left, frame.top, frame.width, frame.height};
      // The shadow keeps each pixel's alpha with its colour zeroed, a black silhouette of the
      // glyph.
      for (std::size_t p = 0; p + 3 < frame.pixels.size(); p += 4) {
        frame.pixels[p] = frame.pixels[p + 1] = frame.pixels[p + 2] = 0;
      }
      hud->timerShadows[i] = &textures->create("timer_shadow_" + std::to_string(k), frame.width, frame.height, frame.pixels);
    }
  } catch (const std::exception&) {
    hud->timerGlyphs[0] = nullptr;
    hud->timerGlyphsFailed = true;
    return false;
  }
  return true;
}

void Application::renderTimerOverlay() {
  if (hud->timerMode == 0 || !loadTimerGlyphs()) return;
  const std::string text = formatTimerText(hud->timerMode, hud->timerSeconds, hud->timerClock);
  // Only digits and ':' are expected from formatTimerText; any other character would index outside
  // the glyph arrays.
  const auto glyphOf = [](char c) { return c == ':' ? 10 : c - '0'; };
  int width = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const HudGlyphBox& box = hud->timerGlyphBoxes[static_cast<std::size_t>(glyphOf(text[i]))];
    // The width sums each glyph's left offset and width, plus 6 pixels between glyphs.
    width += box.left + box.width + (i > 0 ? 6 : 0);
  }
  if (width < 1) return;
  // The text is centred within a 1000-pixel span. The plate starts 24 pixels before the glyphs at
  // d+34 and ends 24 pixels after them.
  const int d = (1000 - width) / 2;
  renderer->fillRoundedRect(d + 10, 14, width + 48, 63, 12, kTimerPlate);
  int run = 0;
  for (const char c : text) {
    const std::size_t g = static_cast<std::size_t>(glyphOf(c));
    const HudGlyphBox& box = hud->timerGlyphBoxes[g];
    const int w = std::max(1, box.width);
    const int h = std::max(1, box.height);
    if (hud->timerShadows[g]) {
      // The shadow sits 2 pixels right and down of its glyph, at alpha 150.
      renderer->drawScaledWithAlpha(*hud->timerShadows[g], d + 36 + run + box.left, 27 + box.top, w, h, 150);
    }
    if (hud->timerGlyphs[g]) renderer->drawScaled(*hud->timerGlyphs[g], d + 34 + run + box.left, 25 + box.top, w, h);
    run += box.left + box.width + 6;
  }
}

}  // namespace tavrin::core
