// The group page of the side panel: one row per member with a head
// portrait, the name in the colour of its role and the vita and mana
// gauges; it expands to twice the height and scrolls.
#include <algorithm>
#include <cmath>
#include <string>

#include "client/actors/paperdoll_state.h"
#include "client/assets/ui_archive_set.h"
#include "client/hud/group_rows.h"
#include "client/hud/group_tab_state.h"
#include "client/hud/side_panel_state.h"
#include "client/net/game_session.h"
#include "client/render/draw_geometry.h"
#include "client/render/renderer.h"
#include "client/render/texture_cache.h"
#include "client/shell/application.h"
#include "client/windows/window_kit.h"

namespace tavrin::core {
namespace {

constexpr Color kGaugeTextColour = 0xffb0e8f7u;
constexpr Color kTrackFill = 0x96285478u;
constexpr Color kTrackBorder = 0xc81a3a56u;
constexpr Color kThumbFill = 0xeb76bae2u;
constexpr Color kThumbBorder = 0xff225278u;

// Page art height in art pixels: 287 normally and 564 when expanded.
int artHeight(bool expanded) { return expanded ? 564 : 287; }

}  // namespace

// Loads once. Only the panel picture is required; the row picture, the buttons and any gauge frame
// may be missing. A failure to open the archives or to load the panel marks the page failed, so
// the text page is shown instead.
void Application::loadGroupTabArt() {
  if (!renderer || !textures || sidePanel->groupArtFailed || groupTab->groupPanelArt) return;
  if (!ensureUiArchives(*this)) {
    sidePanel->groupArtFailed = true;
    return;
  }
  groupTab->groupPanelArt = loadUiFrameTexture("grouppanel", "group.epf", 0, "iteminv.pal");
  if (!groupTab->groupPanelArt) {
    sidePanel->groupArtFailed = true;
    return;
  }
  groupTab->groupRowArt = loadUiFrameTexture("grouprow", "groupcol.epf", 0);
  groupTab->groupButtonDownArt = loadUiFrameTexture("groupbtndn", "invenbut.epf", 4);
  groupTab->groupButtonUpArt = loadUiFrameTexture("groupbtnup", "invenbut.epf", 3);
  // Frames 0 to 36 of bgauge.epf are decoded. Each frame first becomes the mana texture, then its
  // pixels are recoloured in place for the vita texture, so the two create calls must stay in this
  // order.
  for (int n = 0; n <= 36; ++n) {
    try {
      RgbaFrame frame = uiArchives->decodeFrame("bgauge.epf", n, "");
      if (!frame.valid || frame.width < 1 || frame.height < 1 || frame.pixels.empty()) continue;
      groupTab->groupManaGauge[static_cast<std::size_t>(n)] =
          &textures->create("gaugeb" + std::to_string(n), frame.width, frame.height, frame.pixels);
      recolourGaugeRed(frame.pixels);
      groupTab->groupVitaGauge[static_cast<std::size_t>(n)] =
          &textures->create("gauger" + std::to_string(n), frame.width, frame.height, frame.pixels);
    } catch (const std::exception&) {
      // That frame's gauge stays empty; its percentage is still written.
    }
  }
}

// groupGaugeFrame turns the percentage into a frame index, and the frame is cropped to 43 by 11.
// The percentage text is written even when that frame's texture is missing.
void Application::drawGroupGauge(const std::array<Texture*, 37>& frames, int percent, int artX, const SDL_Rect& row) {
  const int frame = groupGaugeFrame(percent);
  const SDL_Rect place = groupGaugeRect(row, artX);
  if (Texture* art = frames[static_cast<std::size_t>(frame)]) {
    const SDL_Rect src{0, 0, 43, 11};
    renderer->copy(*art, &src, &place);
  }
  drawTextInRect(std::to_string(percent) + "%", place, kGaugeTextColour, 1, true, true);
}

// Builds a head made of the member's face, hair, helmet and decorations on a fixed gender 0, body
// 0 base. It is composited facing 2 at frame 0, cropped by groupPortraitCrop and fitted into the
// box.
void Application::drawGroupPortrait(const net::GroupMember& member, const SDL_Rect& box) {
  if (!paperdolls->characterParts) return;
  Appearance look;
  look.gender = 0;
  look.bodyCode = 0;
  look.face = member.face;
  look.hair = member.hair;
  look.hairDye = member.hairDye;
  look.helmet = member.helmet;
  look.helmetDye = member.helmetDye;
  look.faceDec = member.faceDeco;
  look.faceDecDye = member.faceDecoDye;
  look.faceDec2 = member.faceDeco2;
  look.faceDec2Dye = member.faceDeco2Dye;
  look.hairDec = member.hairDeco;
  look.hairDecDye = member.hairDecoDye;
  ActorSprite* sprite = compositeForAppearance(toPaperdollParts(look), 2, 0, 0, -1, -1, -1);
  if (!sprite || !sprite->texture) return;
  const SDL_Rect crop =
      groupPortraitCrop(sprite->texture->width(), sprite->texture->height(), sprite->anchorX, sprite->anchorY);
  if (crop.w < 1 || crop.h < 1) return;
  // The smaller ratio keeps the aspect. A 40 by 30 crop in a 20 by 20 box gives k = 0.5, so 20 by
  // 15, centred with a y offset of (20 - 15) / 2 = 2.
  const double k = std::min(static_cast<double>(box.h) / crop.h, static_cast<double>(box.w) / crop.w);
  const int w = std::max(1, static_cast<int>(std::lround(crop.w * k)));
  const int h = std::max(1, static_cast<int>(std::lround(crop.h * k)));
  const SDL_Rect dst{box.x + (box.w - w) / 2, box.y + (box.h - h) / 2, w, h};
  SDL_Rect previous{0, 0, 0, 0};
  // The clip state is saved before clipping to the box, then restored afterwards, or cleared if no
  // clip was set before.
  const bool clipped = SDL_RenderIsClipEnabled(renderer->get()) == SDL_TRUE;
  SDL_RenderGetClipRect(renderer->get(), &previous);
  renderer->setClip(box);
  renderer->copy(*sprite->texture, &crop, &dst);
  if (clipped) {
    renderer->setClip(previous);
  } else {
    renderer->resetClip();
  }
}

// The toggle rectangle is cleared first so a stale one cannot catch clicks when the page returns
// early.
void Application::renderGroupTab() {
  groupTab->groupToggleRect = SDL_Rect{0, 0, 0, 0};
  loadGroupTabArt();
  if (!renderer || !session || !groupTab->groupPanelArt || !preferredUiFont()) return;
  const int a = artHeight(groupTab->groupExpanded);
  const int members = static_cast<int>(session->groupMembers.size());
  // Rows of 42 art pixels below a 22-pixel margin: 287 gives (287 - 22) / 42 = 6 rows and 564
  // gives 12.
  groupTab->groupVisibleRows = std::max(1, (a - 22) / 42);
  // The scroll stays within 0 to members minus visible rows: 8 members in 6 rows allows 0 to 2.
  groupTab->groupScroll = std::clamp(groupTab->groupScroll, 0, std::max(0, members - groupTab->groupVisibleRows));

  // The page: header, middle strip pieces, footer.
  const SDL_Rect headerSrc{0, 0, 192, 60};
  const SDL_Rect headerDst{1068, 75, 207, 56};
  renderer->copy(*groupTab->groupPanelArt, &headerSrc, &headerDst);
  // The middle repeats source rows 75 to 174 in 100-pixel pieces from art y 60 up to a - 12. For a
  // = 287 the pieces are 100, 100 and 15 long, ending at 275.
  for (int o = 60; o < a - 12; o += 100) {
    const int p = std::min(100, a - o - 12);
    const SDL_Rect src{0, 75, 192, p};
    // The height comes from mapping both edges through panelArtY, with at least 1 pixel.
    const SDL_Rect dst{1068, panelArtY(o), 207, std::max(1, panelArtY(o + p) - panelArtY(o))};
    renderer->copy(*groupTab->groupPanelArt, &src, &dst);
  }
  const SDL_Rect footerSrc{0, 275, 192, 12};
  const SDL_Rect footerDst{1068, panelArtY(a - 12), 207, panelArtY(a) - panelArtY(a - 12)};
  renderer->copy(*groupTab->groupPanelArt, &footerSrc, &footerDst);
  // The page rectangle is also the area that mouse-wheel scrolling tests against.
  sidePanel->panelPageRect = SDL_Rect{1068, 75, 207, panelArtHeight(a)};

  groupTab->groupToggleRect = SDL_Rect{1248, 107, 19, 17};
  // When expanded, the up button picture is shown; otherwise the down picture.
  if (Texture* button = groupTab->groupExpanded ? groupTab->groupButtonUpArt : groupTab->groupButtonDownArt) {
    const SDL_Rect src{0, 0, 18, 18};
    renderer->copy(*button, &src, &groupTab->groupToggleRect);
  }

  // The member rows, marked members first.
  const std::vector<std::size_t> order = groupRowOrder(session->groupMembers);
  const int listEnd = panelArtY(a - 12);
  // Rows index through groupRowOrder with the scroll offset added. The loop stops at a row that
  // would reach into the footer.
  for (int r = 0; r < groupTab->groupVisibleRows && r + groupTab->groupScroll < members; ++r) {
    const SDL_Rect row = groupRowRect(r);
    if (row.y + row.h > listEnd) break;
    const net::GroupMember& member = session->groupMembers[order[static_cast<std::size_t>(r + groupTab->groupScroll)]];
    if (groupTab->groupRowArt) {
      const SDL_Rect src{0, 0, kGroupRowArtW, kGroupRowArtH};
      renderer->copy(*groupTab->groupRowArt, &src, &row);
    }
    drawGroupPortrait(member, groupPortraitBox(row));
    drawTextInRect(member.name, SDL_Rect{row.x + 63, row.y + 2, 100, 15},
                   groupNameColour(member, session->ownEntityId), 0, true, true);
    drawGroupGauge(groupTab->groupVitaGauge, groupGaugePercent(member.vita, member.maxVita), kGroupVitaGaugeArtX,
                   row);
    drawGroupGauge(groupTab->groupManaGauge, groupGaugePercent(member.mana, member.maxMana), kGroupManaGaugeArtX,
                   row);
  }

  // The scrollbar.
  groupTab->groupTrackRect = groupTab->groupThumbRect = SDL_Rect{0, 0, 0, 0};
  const int maximum = std::max(0, members - groupTab->groupVisibleRows);
  const int trackHeight = panelArtHeight(a - 16) - 52;
  if (maximum <= 0 || trackHeight <= 22) return;
  const SDL_Rect track{1250, 127, 13, trackHeight};
  // The thumb is proportional: a 200-pixel track with 6 of 10 rows visible gives 120. It is at
  // least 17 and never taller than the track.
  int thumbH = track.h * groupTab->groupVisibleRows / std::max(1, members);
  thumbH = thumbH > track.h ? track.h : std::max(17, thumbH);
  // The offset follows scroll over its maximum: with 80 pixels of travel, scroll 2 of 4 puts the
  // thumb 40 pixels down.
  const SDL_Rect thumb{track.x, track.y + std::max(0, track.h - thumbH) * groupTab->groupScroll / std::max(1, maximum), track.w,
                       thumbH};
  SDL_SetRenderDrawBlendMode(renderer->get(), SDL_BLENDMODE_BLEND);
  drawRoundedBox(track, 4, kTrackFill, kTrackBorder);
  drawRoundedBox(thumb, 4, kThumbFill, kThumbBorder);
  groupTab->groupTrackRect = track;
  groupTab->groupThumbRect = thumb;
}

bool Application::handleGroupTabMouse(const SDL_Event& event) {
  // On any other tab a drag in progress is dropped and nothing is taken.
  if (sidePanel->sidePanelTab != 3) {
    groupTab->groupThumbDragging = false;
    return false;
  }
  if (!session) return false;
  const int visible = std::max(1, groupTab->groupVisibleRows);
  const int maximum = std::max(0, static_cast<int>(session->groupMembers.size()) - visible);
  if (event.type == SDL_MOUSEMOTION) {
    if (!groupTab->groupThumbDragging) return false;
    const int travel = std::max(1, groupTab->groupTrackRect.h - groupTab->groupThumbRect.h);
    // Dragged pixels map onto scroll steps: with 80 pixels of travel and a maximum of 4, moving 40
    // pixels adds 2.
    groupTab->groupScroll = std::clamp(groupTab->groupDragStartScroll + (event.motion.y - groupTab->groupDragStartY) * maximum / travel, 0, maximum);
    return true;
  }
  if (event.type == SDL_MOUSEBUTTONUP && event.button.button == SDL_BUTTON_LEFT) {
    if (!groupTab->groupThumbDragging) return false;
    groupTab->groupThumbDragging = false;
    return true;
  }
  if (event.type == SDL_MOUSEBUTTONDOWN && event.button.button == SDL_BUTTON_LEFT) {
    const int x = event.button.x;
    const int y = event.button.y;
    if (pointInRect(groupTab->groupToggleRect, x, y)) {
      groupTab->groupExpanded = !groupTab->groupExpanded;
      playSound(408);
      return true;
    }
    if (pointInRect(groupTab->groupThumbRect, x, y)) {
      groupTab->groupThumbDragging = true;
      groupTab->groupDragStartY = y;
      groupTab->groupDragStartScroll = groupTab->groupScroll;
      return true;
    }
    if (pointInRect(groupTab->groupTrackRect, x, y)) {
      // A click on the track outside the thumb pages by one screen of rows toward the click.
      groupTab->groupScroll = std::clamp(groupTab->groupScroll + (y < groupTab->groupThumbRect.y ? -visible : visible), 0, maximum);
      return true;
    }
    return false;
  }
  // The wheel is tested against the stored mouseX and mouseY. Wheel up (positive y) scrolls toward
  // the top.
  if (event.type == SDL_MOUSEWHEEL && maximum >= 1 && pointInRect(sidePanel->panelPageRect, mouseX, mouseY)) {
    groupTab->groupScroll = std::clamp(groupTab->groupScroll - event.wheel.y, 0, maximum);
    return true;
  }
  return false;
}

// A drag counts as under way only in game and only while the group page is the open tab.
bool Application::groupTabDragUnderWay() const {
  return screenState == kScreenInGame && sidePanel->sidePanelTab == 3 && dragUnderWay(*groupTab);
}

void Application::endGroupTabDrags() { endDrags(*groupTab); }

}  // namespace tavrin::core
