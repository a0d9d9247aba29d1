// The side panel of the right column: the tab strip, the choice of the page,
// the text pages that stand in for pages without art, and the strip clicks.
#include <SDL_ttf.h>

#include <algorithm>
#include <iterator>

#include "client/assets/epf_sprite.h"
#include "client/assets/ui_archive_set.h"
#include "client/hud/group_tab_state.h"
#include "client/hud/inventory_tab_state.h"
#include "client/hud/options_tab_state.h"
#include "client/hud/side_panel_state.h"
#include "client/hud/spells_tab_state.h"
#include "client/hud/user_look.h"
#include "client/render/item_icons.h"
#include "client/render/renderer.h"
#include "client/render/texture_cache.h"
#include "client/shell/application.h"
#include "client/windows/window_kit.h"

namespace tavrin::core {
namespace {

// The canvas place of the tab strip picture; it also becomes the click area once the strip is
// drawn.
constexpr SDL_Rect kTabStripPlace{1048, 75, 25, 269};
constexpr int kTextPageTop = 95;
constexpr int kTextPageBottom = 360;
constexpr int kTextPageX = 1074;
constexpr int kTextPageIconTextX = 1098;
constexpr int kTextPageWidth = 191;
constexpr int kTextPageIconCell = 22;

// Two line lists match when they have the same length and each pair agrees on text, icon and icon
// colour.
bool sameLines(const std::vector<PanelTextLine>& a, const std::vector<PanelTextLine>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].text != b[i].text || a[i].icon != b[i].icon || a[i].iconColour != b[i].iconColour) return false;
  }
  return true;
}

}  // namespace

// The seven strip pictures are built from tabs.epf on first use. Any failure sets
// tabStripArtFailed, which is tested first, so a failed build is not retried every frame.
void Application::renderSidePanelTabs() {
  if (!renderer || !textures || sidePanel->tabStripArtFailed) return;
  if (!sidePanel->tabStripArt[0]) {
    if (!ensureUiArchives(*this)) {
      sidePanel->tabStripArtFailed = true;
      return;
    }
    try {
      for (int i = 0; i < 7; ++i) {
        const RgbaFrame frame = uiArchives->decodeFrame("tabs.epf", i, "");
        // A bad frame partway through stops the build. Textures already created stay in their
        // slots, but the failure flag stops the strip from being drawn.
        if (!frame.valid || frame.width < 1 || frame.height < 1) {
          sidePanel->tabStripArtFailed = true;
          return;
        }
        sidePanel->tabStripArt[static_cast<std::size_t>(i)] =
            &textures->create("hudtab_" + std::to_string(i), frame.width, frame.height, frame.pixels);
      }
    } catch (const std::exception&) {
      sidePanel->tabStripArtFailed = true;
      return;
    }
  }
  // Tab t from 0 to 5 uses frame t + 1, so tab 2 uses frame 3. Any other tab value uses frame 0.
  const int frame = sidePanel->sidePanelTab >= 0 && sidePanel->sidePanelTab <= 5 ? sidePanel->sidePanelTab + 1 : 0;
  if (Texture* art = sidePanel->tabStripArt[static_cast<std::size_t>(frame)]) {
    renderer->copy(*art, nullptr, &kTabStripPlace);
    // tabStripRect is set only when the picture is drawn, so strip clicks can only land on a strip
    // that has been shown.
    sidePanel->tabStripRect = kTabStripPlace;
  }
}

// Rectangles of pages not shown are cleared first so they cannot catch clicks. The selected page
// is then drawn, or the text page in its place when its art failed.
void Application::renderSidePanel() {
  if (!renderer) return;
  // A page not shown keeps no rectangles; its drags ended with the event or
  // update step that left it (Application::endDragsOfClosedOwners).
  if (sidePanel->sidePanelTab != 1) {
    inventoryTab->inventoryViewButtons.fill(SDL_Rect{0, 0, 0, 0});
    inventoryTab->inventoryTrackRect = inventoryTab->inventoryThumbRect = SDL_Rect{0, 0, 0, 0};
    inventoryTab->inventorySlotRects.clear();
  }
  if (sidePanel->sidePanelTab != 3) {
    groupTab->groupToggleRect = groupTab->groupTrackRect = groupTab->groupThumbRect = SDL_Rect{0, 0, 0, 0};
  }
  if (sidePanel->sidePanelTab != 2) {
    spellsTab->spellSlotRects.clear();
    spellsTab->spellsToggleRect = spellsTab->spellsTrackRect = spellsTab->spellsThumbRect = spellsTab->spellSlotArea =
        SDL_Rect{0, 0, 0, 0};
  }
  if (sidePanel->sidePanelTab != 5) {
    optionsTab->optionRowRects.fill(SDL_Rect{0, 0, 0, 0});
    optionsTab->musicSliderRect = optionsTab->soundSliderRect = optionsTab->optionsTrackRect =
        optionsTab->optionsThumbRect = SDL_Rect{0, 0, 0, 0};
  }
  if (sidePanel->sidePanelTab != 0) {
    sidePanel->panelPageRect = SDL_Rect{0, 0, 0, 0};
    clearUserLookRects();
  }
  // Tab 4 has no case and draws nothing here. Tabs 2 and 3 load their art first so a failure is
  // known before choosing a page. Tab 5 relies on a flag set elsewhere.
  switch (sidePanel->sidePanelTab) {
    case 0:
      // Art found missing while drawing shows the text page at once.
      if (!sidePanel->userLookArtFailed) renderUserLook();
      if (sidePanel->userLookArtFailed) renderPanelTextPage();
      break;
    case 1:
      // Art found missing while drawing shows the text page at once.
      if (!sidePanel->inventoryArtFailed) renderInventoryTab();
      if (sidePanel->inventoryArtFailed) renderPanelTextPage();
      break;
    case 2:
      loadSpellsTabArt();
      if (sidePanel->spellsArtFailed) {
        renderPanelTextPage();
      } else {
        renderSpellsTab();
      }
      break;
    case 3:
      loadGroupTabArt();
      if (sidePanel->groupArtFailed) {
        renderPanelTextPage();
      } else {
        renderGroupTab();
      }
      break;
    case 5:
      if (sidePanel->optionsArtFailed) {
        renderPanelTextPage();
      } else {
        renderOptionsTab();
      }
      break;
    default: break;
  }
}

// buildPanelTextLines receives the session pointer, which may be null, and the current tab.
void Application::buildStatusPanelLines(std::vector<PanelTextLine>& lines) const {
  buildPanelTextLines(session.get(), sidePanel->sidePanelTab, lines);
}

// Re-renders line textures only when the built lines change. The lines are then laid out as rows
// from y 95 down to y 360, each with an optional item icon on the left.
void Application::renderPanelTextPage() {
  const resource::Font* font = uiFontScaled ? uiFontScaled.get() : uiFont.get();
  if (!renderer || !font || !font->get()) return;
  TTF_Font* ttf = font->get();
  // The scale is at least 1, so the divisions below never divide by zero.
  const int scale = std::max(1, uiScale);

  std::vector<PanelTextLine> lines;
  buildStatusPanelLines(lines);
  // The cache is keyed by the lines as built, not as cut to the page, so an
  // unchanged page is drawn from its textures whatever its cut lines.
  if (!sameLines(lines, sidePanel->panelTextLines) || sidePanel->panelTextTextures.size() != lines.size()) {
    sidePanel->panelTextTextures.clear();
    // The width is in scaled font pixels: at scale 2 a line may be 382 pixels wide, with a floor
    // of 16.
    const int maxWidth = std::max(16, kTextPageWidth * scale);
    // A failed measurement gives no value instead of a width.
    const auto measure = [font](const std::string& text) -> std::optional<int> {
      resource::TextSize size;
      if (!font->measure(text, size)) return std::nullopt;
      return size.w;
    };
    for (const PanelTextLine& line : lines) {
      if (line.text.empty()) {
        // An empty line keeps an empty texture so textures stay index-aligned with the lines.
        sidePanel->panelTextTextures.emplace_back();
        continue;
      }
      const std::string shown = fitPanelLine(line.text, maxWidth, measure);
      try {
        // A line of which nothing fits goes through the same catch, keeping its row without text.
        if (shown.empty()) throw std::runtime_error("nothing fits");
        sidePanel->panelTextTextures.emplace_back(renderer->renderText(*font, shown, line.colour));
      } catch (const std::exception&) {
        sidePanel->panelTextTextures.emplace_back();  // the row stays, without text
      }
    }
    // The stored lines become the key for the next comparison.
    sidePanel->panelTextLines = std::move(lines);
  }

  const bool anyIcon = std::any_of(sidePanel->panelTextLines.begin(), sidePanel->panelTextLines.end(),
                                   [](const PanelTextLine& l) { return l.icon >= 0; });
  const int textHeight = std::max(10, TTF_FontLineSkip(ttf) / scale);
  // If any line has an icon, every row is at least 24 high and all text moves right to x 1098 to
  // clear the icon cell.
  const int rowHeight = anyIcon ? std::max(24, textHeight) : textHeight;
  const int textX = anyIcon ? kTextPageIconTextX : kTextPageX;
  int top = kTextPageTop;
  // At 24-pixel rows from y 95, tops run from 95 to 335 (335 + 24 = 359), giving 11 rows; further
  // lines are not drawn.
  for (std::size_t i = 0; i < sidePanel->panelTextLines.size() && top + rowHeight <= kTextPageBottom; ++i, top += rowHeight) {
    const PanelTextLine& line = sidePanel->panelTextLines[i];
    if (ItemIcon* icon = line.icon >= 0 ? getItemIcon(line.icon, line.iconColour) : nullptr; icon && icon->texture) {
      // Fitted into the cell when its larger side is wider, centred in it.
      int w = icon->texture->width();
      int h = icon->texture->height();
      const int larger = std::max(w, h);
      // The larger side is scaled down to 22: a 44 by 30 icon becomes 22 by 15. Smaller icons keep
      // their size.
      if (larger > kTextPageIconCell) {
        w = std::max(1, w * kTextPageIconCell / larger);
        h = std::max(1, h * kTextPageIconCell / larger);
      }
      renderer->drawScaled(*icon->texture, kTextPageX + (kTextPageIconCell - w) / 2, top + (rowHeight - h) / 2, w,
                           h);
    }
    // The index is checked against the texture list because the line list and the texture list are
    // kept separately.
    if (i < sidePanel->panelTextTextures.size() && sidePanel->panelTextTextures[i]) {
      drawTextTexture(*sidePanel->panelTextTextures[i], textX, top + (rowHeight - textHeight) / 2);
    }
  }
}

// Takes left clicks on the items page's view buttons and on the tab strip. It returns true when a
// click was used.
bool Application::handleSidePanelTabsMouse(const SDL_Event& event) {
  if (event.type != SDL_MOUSEBUTTONDOWN || event.button.button != SDL_BUTTON_LEFT) return false;
  const int x = event.button.x;
  const int y = event.button.y;
  if (sidePanel->sidePanelTab == 1) {
    // The items page's view buttons: list, grid, a third without effect,
    // expand.
    for (std::size_t i = 0; i < inventoryTab->inventoryViewButtons.size(); ++i) {
      if (!pointInRect(inventoryTab->inventoryViewButtons[i], x, y)) continue;
      playSound(408);
      // Choosing list or grid resets the scroll. Button 2 plays the sound and consumes the click
      // but changes nothing.
      if (i == 0 || i == 1) {
        inventoryTab->inventoryGridView = i == 1;
        sidePanel->inventoryScroll = 0;
      } else if (i == 3) {
        sidePanel->inventoryExpanded = !sidePanel->inventoryExpanded;
      }
      return true;
    }
  }
  if (!pointInRect(sidePanel->tabStripRect, x, y)) return false;
  // The strip is split into six equal rows. For a height of 269 and a click 100 pixels down, 600 /
  // 269 = 2 gives row 2.
  const int row = std::clamp((y - sidePanel->tabStripRect.y) * 6 / sidePanel->tabStripRect.h, 0, 5);
  // Row 4 consumes the click with no sound and no tab change.
  if (row == 4) return true;
  playSound(408);
  // tabStripRowClick picks the new tab from the row, the current tab and userLook.
  sidePanel->sidePanelTab = tabStripRowClick(row, sidePanel->sidePanelTab, *userLook);
  return true;
}

bool Application::handleSidePanelMouse(const SDL_Event& event) {
  if (event.type == SDL_MOUSEBUTTONUP) {
    // Every part sees a release and ends its own drag, whichever used it.
    const bool used[] = {handleLegendScrollMouse(*this, event), handleEffectsListMouse(event),
                         handleSidePanelRightClick(event),      handleSpellsTabMouse(event),
                         handleGroupTabMouse(event),            handleUserLookTargetMouse(*this, event),
                         handleUserLookMouse(event),            handleInventoryMouse(event)};
    return std::any_of(std::begin(used), std::end(used), [](bool b) { return b; });
  }
  // For other events, the first handler that takes the event wins, so the order here decides which
  // part gets overlapping clicks.
  if (handleLegendScrollMouse(*this, event)) return true;
  if (handleEffectsListMouse(event)) return true;
  if (handleSidePanelRightClick(event)) return true;
  if (handleSpellsTabMouse(event)) return true;
  if (handleGroupTabMouse(event)) return true;
  if (handleUserLookTargetMouse(*this, event)) return true;
  if (handleUserLookMouse(event)) return true;
  // The items page's slots, drag and scrollbar come after the pages above.
  return handleInventoryMouse(event);
}

// Clearing the stored lines along with the textures makes the next text page rebuild every
// texture.
void Application::releaseSidePanelTextures() {
  sidePanel->panelTextTextures.clear();
  sidePanel->panelTextLines.clear();
}

}  // namespace tavrin::core
