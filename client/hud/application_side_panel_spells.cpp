// The spells page of the side panel: the list of spell slots with their
// letters, casting by a click, swapping by a drag, the dragged spell's name
// at the pointer, and the lines of the running timed effects.
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "client/assets/epf_sprite.h"
#include "client/assets/ui_archive_set.h"
#include "client/hud/side_panel_state.h"
#include "client/hud/spell_list.h"
#include "client/hud/spells_tab_state.h"
#include "client/net/game_session.h"
#include "client/render/draw_geometry.h"
#include "client/render/renderer.h"
#include "client/render/texture_cache.h"
#include "client/shell/application.h"
#include "client/windows/window_kit.h"

namespace tavrin::core {
namespace {

// Colour of the slot letters in the left column.
constexpr Color kSlotLetterColour = 0xff762a22u;
constexpr Color kSpellNameColour = 0xff101418u;
constexpr Color kCastFlashColour = 0xffffffffu;
constexpr Color kDragBoxColour = 0xbe060e14u;
constexpr Color kPlainTrackFill = 0x96285478u;
constexpr Color kPlainTrackBorder = 0xc81a3a56u;
constexpr Color kPlainThumbFill = 0xf574bae2u;
constexpr Color kPlainThumbBorder = 0xf5285478u;
// How long a cast spell's name shows kCastFlashColour; updateSpellsTab then clears it.
constexpr double kCastFlashSeconds = 0.22;
// Seconds between single edge-scroll steps while a spell is dragged near the list's top or bottom.
constexpr double kEdgeScrollStep = 0.07;

// Rows of the expanded page: as many 20-pixel rows as a 529-pixel page
// holds, lowered until the page's bottom stays on it.
int expandedSpellRows() {
  // The page height in art pixels, less header and footer, divided by 20. This gives (151823/269 -
  // 27)/20 = (564 - 27)/20 = 26 rows before the clamp to 13..kSpellSlotCount.
  int rows = std::clamp((529 * 287 / 269 - 27) / 20, 13, kSpellSlotCount);
  while (rows > 13 && panelArtY(rows * 20 + 27) > 75 + 529) --rows;
  return rows;
}

// Row j spans art y 20j+14 to 20j+34. Its canvas height is the difference of the mapped edges, at
// least 1 so every row is drawn.
int rowHeightAt(int j) { return std::max(1, panelArtY(20 * j + 34) - panelArtY(20 * j + 14)); }

}  // namespace

// Linear search of the session's spells. A slot of 0 or less, or no session, gives null.
const net::SpellSlot* Application::findSpellBySlot(int slot) const {
  if (!session || slot <= 0) return nullptr;
  for (const net::SpellSlot& spell : session->spells) {
    if (spell.slot == slot) return &spell;
  }
  return nullptr;
}

// Empty without a session. Otherwise the lines come from activeEffectLines at the session's
// current time.
std::vector<EffectLine> Application::timedEffectLines() const {
  if (!session) return {};
  return activeEffectLines(session->timedEffects, session->spells, session->now());
}

// Loads once. Both a rejected frame and an exception from decoding set spellsArtFailed, which
// stops further attempts.
void Application::loadSpellsTabArt() {
  if (!renderer || !textures || sidePanel->spellsArtFailed || spellsTab->spellsArt) return;
  if (!ensureUiArchives(*this)) {
    sidePanel->spellsArtFailed = true;
    return;
  }
  try {
    const RgbaFrame frame = uiArchives->decodeFrame("spellinv.epf", 0, "iteminv.pal");
    // An empty or invalid frame is refused before any texture is created from it.
    if (!frame.valid || frame.width < 1 || frame.height < 1 || frame.pixels.empty()) {
      sidePanel->spellsArtFailed = true;
      return;
    }
    spellsTab->spellsArt = &textures->create("spellinv", frame.width, frame.height, frame.pixels);
  } catch (const std::exception&) {
    sidePanel->spellsArtFailed = true;
  }
}

void Application::renderSpellsTab() {
  // Cleared first, so only rows drawn this frame can be hit.
  spellsTab->spellSlotRects.clear();
  loadSpellsTabArt();
  const resource::Font* font = preferredUiFont();
  if (!renderer || !session || !spellsTab->spellsArt || !font || !font->get()) return;
  // Font widths and line skip are measured at the scaled size and divided by this scale to get
  // canvas pixels.
  const int scale = std::max(1, uiScale);

  const int rows = sidePanel->spellsExpanded ? expandedSpellRows() : 13;
  spellsTab->spellsVisibleRows = rows;
  // The rows' area, which updateSpellsTab tests for edge scrolling while a spell is dragged.
  spellsTab->spellSlotArea = SDL_Rect{1068, 88, 207, std::max(0, panelArtHeight(rows * 20 + 14) - 13)};
  const std::vector<int> list = listSpellSlots(kSpellSlotCount, sidePanel->spellsExpanded, session->spells);
  spellsTab->spellListCount = static_cast<int>(list.size());
  // Clamped so the last page stays full. With 30 slots and 13 rows the scroll stays within 0..17.
  sidePanel->spellsScroll = std::clamp(sidePanel->spellsScroll, 0, std::max(0, spellsTab->spellListCount - rows));

  // The art: header, one row strip per row, footer and the button column.
  const SDL_Rect headerSrc{0, 0, 192, 14};
  // The 14-pixel art header is squeezed into 13 canvas pixels.
  const SDL_Rect headerDst{1068, 75, 207, 13};
  renderer->copy(*spellsTab->spellsArt, &headerSrc, &headerDst);
  // One 20-pixel strip of the art is repeated for every row.
  const SDL_Rect rowSrc{0, 214, 192, 20};
  for (int j = 0; j < rows; ++j) {
    const SDL_Rect dst{1068, panelArtY(20 * j + 14), 207, rowHeightAt(j)};
    renderer->copy(*spellsTab->spellsArt, &rowSrc, &dst);
  }
  // The footer starts where the last row ends, so it moves down when the page is expanded.
  const int footerTop = panelArtY(20 * rows + 14);
  const SDL_Rect footerSrc{0, 274, 192, 13};
  const SDL_Rect footerDst{1068, footerTop, 207, std::max(1, panelArtY(20 * rows + 27) - footerTop)};
  renderer->copy(*spellsTab->spellsArt, &footerSrc, &footerDst);
  const SDL_Rect buttonSrc{152, 0, 40, 56};
  const SDL_Rect buttonDst{1232, 75, 43, 52};
  renderer->copy(*spellsTab->spellsArt, &buttonSrc, &buttonDst);
  // Stored for the wheel test in handleSpellsTabMouse.
  sidePanel->panelPageRect = SDL_Rect{1068, 75, 207, panelArtHeight(20 * rows + 27)};
  // Hit area of the button that switches between 13 rows and the expanded page.
  spellsTab->spellsToggleRect = SDL_Rect{1248, 110, 17, 14};

  // The rows: letter and name.
  const int textHeight = std::max(8, TTF_FontLineSkip(font->get()) / scale);
  // Stops at the end of the list, so a short list leaves rows blank and without hit rectangles.
  for (int j = 0; j < rows && j + sidePanel->spellsScroll < spellsTab->spellListCount; ++j) {
    const int slot = list[static_cast<std::size_t>(j + sidePanel->spellsScroll)];
    const SDL_Rect row{1068, panelArtY(20 * j + 14), 207, rowHeightAt(j)};
    const int textY = row.y + (row.h - textHeight) / 2;
    // Empty slots get hit rectangles too. A press there is consumed but arms no drag.
    spellsTab->spellSlotRects.push_back(SlotHitRect{row.x, row.y, row.w, row.h, slot});
    const std::string letter = panelSlotLetter(slot);
    const int letterW = font->width(letter);
    // The letter is centred in a 22-pixel column starting at x 1074.
    drawText(letter, 1074 + (22 - letterW / scale) / 2, textY, kSlotLetterColour);
    if (const net::SpellSlot* spell = findSpellBySlot(slot)) {
      drawText(spell->name, 1105, textY, slot == spellsTab->castFlashSlot ? kCastFlashColour : kSpellNameColour);
    }
  }

  // The scrollbar, when there is more to scroll and room for a track.
  spellsTab->spellsTrackRect = spellsTab->spellsThumbRect = SDL_Rect{0, 0, 0, 0};
  const int maxScroll = std::max(0, spellsTab->spellListCount - rows);
  const int trackHeight = panelArtHeight(20 * rows + 10) - 52;
  // No bar when nothing scrolls, or when the track would be 22 pixels or less.
  if (maxScroll <= 0 || trackHeight <= 22) return;
  const SDL_Rect track{1248, 127, 17, trackHeight};
  drawScrollbar(track, spellsTab->spellListCount, rows, sidePanel->spellsScroll, spellsTab->spellsTrackRect, spellsTab->spellsThumbRect, 207, 192);
  // A nonzero track written back means the art bar was drawn; otherwise the drawn one below stands
  // in.
  if (spellsTab->spellsTrackRect.w > 0) return;
  // No scrollbar art: the plain one.
  SDL_SetRenderDrawBlendMode(renderer->get(), SDL_BLENDMODE_BLEND);
  drawRoundedBox(track, 4, kPlainTrackFill, kPlainTrackBorder);
  // Thumb height is proportional to the visible share, at least 17 and at most the track. A
  // 200-high track with 13 of 30 rows gives 200*13/30 = 86.
  const int thumbH = std::min(track.h, std::max(17, track.h * rows / std::max(1, spellsTab->spellListCount)));
  // The thumb moves over the leftover travel. With 200-86 = 114 and scroll 17 of 17, it sits at
  // track.y + 114, the bottom.
  const SDL_Rect thumb{track.x + 1, track.y + std::max(0, track.h - thumbH) * sidePanel->spellsScroll / std::max(1, maxScroll),
                       std::max(4, track.w - 2), thumbH};
  drawRoundedBox(thumb, 4, kPlainThumbFill, kPlainThumbBorder);
  spellsTab->spellsTrackRect = track;
  spellsTab->spellsThumbRect = thumb;
}

// Tab 2 is this page. Leaving it drops a thumb drag.
bool Application::handleSpellsTabMouse(const SDL_Event& event) {
  if (sidePanel->sidePanelTab != 2) {
    spellsTab->spellsThumbDragging = false;
    return false;
  }
  if (!session) return false;
  // At least 1, so the page step and the scroll range stay defined before the first render.
  const int visible = std::max(1, spellsTab->spellsVisibleRows);
  const int maximum = std::max(0, spellsTab->spellListCount - visible);

  if (event.type == SDL_MOUSEMOTION) {
    if (spellsTab->spellsThumbDragging) {
      const int travel = std::max(1, spellsTab->spellsTrackRect.h - spellsTab->spellsThumbRect.h);
      // Pixels moved since the press are turned into rows relative to the scroll at the press.
      // With maximum 17 and travel 114, 57 pixels down adds 8.
      sidePanel->spellsScroll = std::clamp(spellsTab->spellsThumbDragScroll + (event.motion.y - spellsTab->spellsThumbDragY) * maximum / travel, 0,
                                maximum);
      return true;
    }
    // Any motion while a spell is held turns the later release into a drop instead of a cast.
    if (spellsTab->pressedSpellSlot != 0) spellsTab->spellDragMoved = true;
    return false;
  }
  if (event.type == SDL_MOUSEBUTTONUP && event.button.button == SDL_BUTTON_LEFT) {
    if (spellsTab->spellsThumbDragging) {
      spellsTab->spellsThumbDragging = false;
      return true;
    }
    if (spellsTab->pressedSpellSlot == 0) return false;
    const int from = spellsTab->pressedSpellSlot;
    const bool moved = spellsTab->spellDragMoved;
    spellsTab->pressedSpellSlot = 0;
    spellsTab->spellDragMoved = false;
    // A press and release without motion casts the spell and starts its flash.
    if (!moved) {
      castSpell(from);
      spellsTab->castFlashSlot = from;
      spellsTab->castFlashAge = 0.0;
      return true;
    }
    // Let go of over a window lying over the page: nothing.
    if (windowDrawnAt(event.button.x, event.button.y)) return true;
    // Dropping on a different slot swaps the two. Dropping on the same slot or between rows does
    // nothing.
    if (const SlotHitRect* hit = slotHitAt(spellsTab->spellSlotRects, event.button.x, event.button.y); hit && hit->slot != from) {
      session->swapSpells(from, hit->slot);
    }
    return true;
  }
  if (event.type == SDL_MOUSEBUTTONDOWN && event.button.button == SDL_BUTTON_LEFT) {
    const int x = event.button.x;
    const int y = event.button.y;
    if (pointInRect(spellsTab->spellsToggleRect, x, y)) {
      sidePanel->spellsExpanded = !sidePanel->spellsExpanded;
      playSound(408);
      return true;
    }
    if (pointInRect(spellsTab->spellsThumbRect, x, y)) {
      spellsTab->spellsThumbDragging = true;
      spellsTab->spellsThumbDragY = y;
      spellsTab->spellsThumbDragScroll = sidePanel->spellsScroll;
      return true;
    }
    if (pointInRect(spellsTab->spellsTrackRect, x, y)) {
      // A click on the track above the thumb pages up by the visible row count; a click below
      // pages down.
      sidePanel->spellsScroll = std::clamp(sidePanel->spellsScroll + (y < spellsTab->spellsThumbRect.y ? -visible : visible), 0, maximum);
      return true;
    }
    if (const SlotHitRect* hit = slotHitAt(spellsTab->spellSlotRects, x, y)) {
      // Only a slot holding a spell arms a press; an empty slot just consumes the click.
      if (findSpellBySlot(hit->slot)) {
        spellsTab->pressedSpellSlot = hit->slot;
        spellsTab->spellDragMoved = false;
      }
      return true;
    }
    return false;
  }
  if (event.type == SDL_MOUSEWHEEL && maximum > 0 && pointInRect(sidePanel->panelPageRect, mouseX, mouseY)) {
    // One row per notch, and only when there is something to scroll and the pointer is over the
    // page.
    sidePanel->spellsScroll = std::clamp(sidePanel->spellsScroll - event.wheel.y, 0, maximum);
    return true;
  }
  return false;
}

// Ages the cast flash, then runs edge scrolling while a spell drag is moving.
void Application::updateSpellsTab(double dt) {
  if (spellsTab->castFlashSlot != 0) {
    spellsTab->castFlashAge += dt;
    if (spellsTab->castFlashAge >= kCastFlashSeconds) {
      spellsTab->castFlashSlot = 0;
      spellsTab->castFlashAge = 0.0;
    }
  }
  // Outside a moved drag, the timer is zeroed so the next drag scrolls at once on reaching an
  // edge.
  if (spellsTab->pressedSpellSlot == 0 || !spellsTab->spellDragMoved || spellsTab->spellSlotArea.h <= 0) {
    spellsTab->spellEdgeScrollTimer = 0.0;
    return;
  }
  // edgeZone gives 0 away from the area's 6-pixel edges; any other value is added to the scroll.
  const int zone = edgeZone(mouseY, spellsTab->spellSlotArea.y, spellsTab->spellSlotArea.y + spellsTab->spellSlotArea.h, 6);
  if (zone == 0) {
    spellsTab->spellEdgeScrollTimer = 0.0;
    return;
  }
  spellsTab->spellEdgeScrollTimer -= dt;
  // The timer starts at 0, so the first step comes immediately and later ones every
  // kEdgeScrollStep.
  if (spellsTab->spellEdgeScrollTimer > 0.0) return;
  spellsTab->spellEdgeScrollTimer = kEdgeScrollStep;
  // Only the lower bound is held here; the next render clamps the upper one.
  sidePanel->spellsScroll = std::max(0, sidePanel->spellsScroll + zone);
}

// Shown only while a pressed spell has been moved, next to the pointer.
void Application::renderSpellTooltip() {
  if (!renderer || spellsTab->pressedSpellSlot == 0 || !spellsTab->spellDragMoved) return;
  const net::SpellSlot* spell = findSpellBySlot(spellsTab->pressedSpellSlot);
  const resource::Font* font = uiFontScaled ? uiFontScaled.get() : uiFont.get();
  if (!spell || spell->name.empty() || !font || !font->get()) return;
  const Texture* text = renderer->textSolid(*font, spell->name, 0xffffffffu);
  // The box is left out too, since its size comes from the text.
  if (!text) return;  // the name is left out this frame
  const int tw = text->width();
  const int th = text->height();
  SDL_SetRenderDrawBlendMode(renderer->get(), SDL_BLENDMODE_BLEND);
  // The box starts 9 pixels right of the pointer and is 3 pixels wider on each side than the text
  // drawn at +12.
  renderer->fillRect(mouseX + 9, mouseY - th / 2 - 1, tw + 6, th + 2, kDragBoxColour);
  renderer->draw(*text, mouseX + 12, mouseY - th / 2);
}

// True only in game with this tab open and a drag in progress.
bool Application::spellsTabDragUnderWay() const {
  return screenState == kScreenInGame && sidePanel->sidePanelTab == 2 && dragUnderWay(*spellsTab);
}

void Application::endSpellsTabDrags() { endDrags(*spellsTab); }

}  // namespace tavrin::core
