// Drawing of the new character screen: its picture (or a plain box), the
// chosen totem and gender, the hair and face strips, the colour swatches,
// the selection frames, the turning preview, the fields, the totem's
// description and the status line.
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <exception>

#include "client/actors/paperdoll_state.h"
#include "client/hud/login_dialogs.h"
#include "client/hud/login_screens_state.h"
#include "client/render/renderer.h"
#include "client/render/text_layout.h"
#include "client/shell/application.h"

namespace tavrin::core {
namespace {

// Maps a rectangle given in the screen art's own coordinates onto the canvas.
SDL_Rect mapped(const SDL_Rect& art) { return newCharacterCanvasRect(art.x, art.y, art.w, art.h); }

// Four one-pixel rings inside the art rectangle: two black, then two white.
void drawSelectionFrame(Renderer& renderer, const SDL_Rect& art) {
  // Ring i is inset by i on every side before mapping. For art {10, 10, 40, 30}, ring 2 is {12,
  // 12, 36, 26}.
  for (int i = 0; i < 4; ++i) {
    const SDL_Rect r = newCharacterCanvasRect(art.x + i, art.y + i, art.w - 2 * i, art.h - 2 * i);
    // Drawing stops at the first ring that maps to no area, so a very small rectangle gets fewer
    // than four rings.
    if (r.w <= 0 || r.h <= 0) return;
    renderer.drawRect(r.x, r.y, r.w, r.h, i < 2 ? rgba(0, 0, 0) : rgba(255, 255, 255));
  }
}

// Cell i of a strip picture of `cells` equal cells, at its own art size
// centred in the art rectangle `cell`, then mapped onto the canvas.
void drawStripCell(Renderer& renderer, const Texture* strip, int cells, int i, const SDL_Rect& cell) {
  if (!strip || strip->width() <= 0 || strip->height() <= 0) return;
  // The cell width uses integer division. A 250-pixel strip of 5 cells gives m = 50, so cell 2
  // starts at x 100. Any remainder pixels at the right edge are never drawn.
  const int m = strip->width() / cells;
  if (m <= 0) return;
  const SDL_Rect src{m * i, 0, m, strip->height()};
  // Centring is done in art coordinates. A 60-wide cell with m = 50 gets a left offset of 5; a
  // cell narrower than m gets a negative offset.
  const SDL_Rect dst = newCharacterCanvasRect(cell.x + (cell.w - m) / 2, cell.y + (cell.h - strip->height()) / 2, m,
                                              strip->height());
  renderer.copy(*strip, &src, &dst);
}

}  // namespace

// Layers are drawn back to front: background, screen picture, totem, gender, hair and face strips,
// swatches, then selection frames over them, the preview, the fields, the totem description and
// the status line.
void Application::renderNewCharacterScreen() {
  if (!renderer) return;
  const NewCharacterState& s = *newCharacterScreen;
  Renderer& r = *renderer;
  r.fillRect(0, 0, kCanvasWidth, kCanvasHeight, rgba(32, 18, 4));
  // Without art[0], a translucent box with a border marks the same 960 by 720 area that the
  // picture would cover.
  if (s.art[0]) {
    r.drawScaled(*s.art[0], 160, 0, 960, 720);
  } else {
    r.fillRect(160, 0, 960, 720, rgba(58, 40, 22, 235));
    r.drawRect(160, 0, 960, 720, rgba(170, 120, 55));
  }
  if (const Texture* totems = s.art[1]) {
    // The totem sheet holds 50-pixel squares starting at x 200. Totem 2 reads from x 300.
    const SDL_Rect src{200 + 50 * s.totem, 0, 50, 50};
    const SDL_Rect dst = mapped(newCharacterTotemArt(s.totem));
    r.copy(*totems, &src, &dst);
  }
  if (const Texture* genders = s.art[2]) {
    // The gender sheet holds 39-pixel squares starting at x 234. The destination x and width come
    // from mapping both art edges, while y 450 and height 37 are fixed canvas values.
    const SDL_Rect src{234 + 39 * s.gender, 0, 39, 39};
    const int artX = s.gender == 0 ? 68 : 109;
    const int x0 = newCharacterCanvasX(artX);
    const SDL_Rect dst{x0, 450, newCharacterCanvasX(artX + 39) - x0, 37};
    r.copy(*genders, &src, &dst);
  }
  // Gender 1 uses the hair strip in art[4]; every other gender uses art[3].
  const Texture* hairStrip = s.gender == 1 ? s.art[4] : s.art[3];
  for (int i = 0; i < kNewCharacterHairChoices; ++i) {
    drawStripCell(r, hairStrip, kNewCharacterHairChoices, i, newCharacterHairCellArt(i));
  }
  for (int j = 0; j < kNewCharacterFaceChoices; ++j) {
    drawStripCell(r, s.art[5], kNewCharacterFaceChoices, j, newCharacterFaceCellArt(j));
  }
  for (int k = 0; k < kNewCharacterSwatches; ++k) {
    const Color colour = s.swatches[static_cast<std::size_t>(k)];
    for (const SDL_Rect& art : {newCharacterHairSwatchArt(k), newCharacterFaceSwatchArt(k)}) {
      const SDL_Rect box = mapped(art);
      r.fillRect(box.x, box.y, box.w, box.h, colour);
    }
  }
  drawSelectionFrame(r, newCharacterHairCellArt(s.hair));
  drawSelectionFrame(r, newCharacterFaceCellArt(s.face));
  drawSelectionFrame(r, newCharacterHairSwatchArt(s.hairColour));
  drawSelectionFrame(r, newCharacterFaceSwatchArt(s.faceColour));

  // The preview is drawn only when ensureCharacterParts succeeds. A facing outside 0 to 3 falls
  // back to 2.
  if (ensureCharacterParts()) {
    PaperdollParts parts;
    parts.body = s.gender;
    parts.hair = newCharacterHairPart(s.gender, s.hair);
    parts.hairDye = swatchDye(s.hairColour);
    parts.face = s.face;
    parts.faceDye = swatchDye(s.faceColour);
    const int facing = s.facing >= 0 && s.facing <= 3 ? s.facing : 2;
    const int frames = paperdolls->characterParts->bodyFrameCount(parts, facing);
    // The animation frame counts whole frame periods on the clock and wraps by the frame count.
    // For example, clock 1.1 s with a 0.25 s period is step 4, and with 3 frames that is frame 1.
    // Fewer than two frames stays on frame 0.
    const int frame = frames >= 2 ? static_cast<int>(std::floor(s.clock / kNewCharacterFrameSeconds)) % frames : 0;
    const ActorSprite* sprite = compositeForAppearance(parts, facing, frame, 0, 0, -1, -1);
    if (sprite && sprite->texture) {
      // The sprite is placed so its anchor lands on the preview point.
      r.draw(*sprite->texture, kNewCharacterPreviewX - sprite->anchorX, kNewCharacterPreviewY - sprite->anchorY);
    }
  }

  for (int i = 0; i < 3; ++i) {
    const std::string& field = s.fields[static_cast<std::size_t>(i)];
    // The name is shown as typed. Each password field shows one asterisk per byte it holds.
    std::string shown = i == 0 ? field : std::string(field.size(), '*');
    if (i == s.focus && loginScreens->caretVisible) shown += "|";
    // An empty field is skipped unless the blinking caret is shown in it.
    if (shown.empty()) continue;
    // Only the row's y and height are taken from the mapping; x and width are fixed text column
    // values.
    const SDL_Rect row = newCharacterCanvasRect(0, kNewCharacterRowTops[static_cast<std::size_t>(i)], 0,
                                                kNewCharacterRowHeight);
    drawTextInRect(shown, SDL_Rect{kNewCharacterTextX, row.y, kNewCharacterTextW, row.h}, rgba(238, 224, 188), 0,
                   false, false);
  }

  const resource::Font* font = preferredUiFont();
  if (font && font->get()) {
    const int scale = uiScaleDivisor(uiScale);
    // The font height is divided by the UI scale divisor and clamped to 10 to 14. The wrap width
    // of 258 is multiplied by the same divisor because the font measures at scaled size.
    const int lineHeight = std::clamp(TTF_FontHeight(font->get()) / scale, 10, 14);
    const int totem = std::clamp(s.totem, 0, 3);
    int y = 117;
    for (const std::string& line : wordWrap(font, kTotemDescriptions[totem], 258 * scale)) {
      // Lines stop once the next one would pass y 232, so a long description is cut at the bottom.
      if (y + lineHeight > 232) break;
      drawText(line, 751, y, rgba(238, 224, 188));
      y += lineHeight;
    }
  }

  if (!s.status.empty()) {
    drawTextInRect(s.status, SDL_Rect{160, 646, 960, 18}, rgba(255, 168, 150), 1, true, true);
  }
}

}  // namespace tavrin::core
