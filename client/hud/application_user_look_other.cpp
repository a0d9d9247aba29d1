// Another player's look in the user look panel: the profile page (figure,
// name and lines, trade / invite / third button, a scrolling description)
// and that player's worn items; the legend page is shared with the own view.
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "client/actors/paperdoll_state.h"
#include "client/hud/side_panel_state.h"
#include "client/hud/user_look.h"
#include "client/net/game_session.h"
#include "client/render/renderer.h"
#include "client/render/text_layout.h"
#include "client/shell/application.h"
#include "client/windows/window_kit.h"

namespace tavrin::core {
namespace {

// Colour of the wrapped description lines drawn on the profile page.
constexpr Color kDescriptionText = rgba(34, 22, 8);

// Rounds half away from zero and narrows to int, for every scaled pixel size in this file; lr(2.5)
// gives 3 and lr(-2.5) gives -3.
int lr(double v) { return static_cast<int>(std::lround(v)); }

// Takes the text font, then the scaled UI font, then the UI font, whichever is set first; the
// result can still be null or empty, so callers check both the pointer and its handle.
const resource::Font* profileFont(const Application& app) {
  if (app.textFont) return app.textFont.get();
  if (app.uiFontScaled) return app.uiFontScaled.get();
  return app.uiFont.get();
}

// The description as the profile page wraps and draws it.
std::vector<std::string> descriptionLines(const Application& app) {
  // Both the page renderer and the mouse handler call this, so the scroll limit the handler uses
  // follows the same wrapping as the drawn lines; without a session there is nothing to wrap.
  if (!app.session) return {};
  const resource::Font* font = profileFont(app);
  // A font whose handle is empty counts as no font: the indent is then 0 and wrapDescription is
  // told through its last argument that no font is present.
  const resource::Font* ttf = font && font->get() ? font : nullptr;
  const SDL_Rect box = userLookArtRect(10, 203, 154, 62);
  const int scale = std::max(1, app.uiScale);
  const int w = std::max(16, box.w);
  // The indent is the width of two spaces divided by the UI scale, and the second width is w minus
  // it, held at 16 or more; both are multiplied back by the scale. With w 154, scale 2 and two
  // spaces 10 wide, the indent is 5 and the widths passed are 308 and 298.
  const int indent = ttf ? ttf->width("  ") / scale : 0;
  const int c = std::max(16, w - indent);
  return wrapDescription(
      app.session->otherProfile.profileText, w * scale, c * scale,
      [ttf](const std::string& text, int width) { return wordWrap(ttf, text, width); }, ttf != nullptr);
}

void drawPreview(Application& app, const net::UserProfile& profile) {
  // Nothing is drawn until the character part sheets are loaded.
  if (!app.paperdolls->characterParts) return;
  Appearance look;
  bool fromEntity = false;
  // A known entity with the profile's id and state 0 supplies the live look; otherwise the look
  // stored in the profile is used.
  if (profile.entityId != 0) {
    const auto it = app.session->entities.find(profile.entityId);
    if (it != app.session->entities.end() && it->second.state == 0) {
      look = app.buildEntityAppearance(it->second);
      fromEntity = true;
    }
  }
  if (!fromEntity) look = profileAppearance(profile);
  const PaperdollParts parts = app.toPaperdollParts(look);
  ActorSprite* sprite =
      app.compositeForAppearance(parts, 2, 0, parts.weaponCode >= 0 ? 4 : 0, 0, -1, -1);
  if (!sprite || !sprite->texture) return;
  const int tw = sprite->texture->width();
  const int th = sprite->texture->height();
  if (tw <= 0 || th <= 0) return;
  const SDL_Rect box = userLookArtRect(24, 101, 112, 88);
  // anchorY is the baseline only when it lies between 9 and the texture height; otherwise the
  // sprite's bottom edge is.
  const int a = sprite->anchorY >= 9 && sprite->anchorY <= th ? sprite->anchorY : th;
  // 82 sprite pixels map onto the box height, and the baseline is set on the box bottom with the
  // sprite centred across. With box.h 82, th 100 and a 90, s is 1.0 and b is 90, so the top sits 8
  // above box.y.
  const double s = box.h / 82.0;
  const int w = std::max(1, lr(tw * s));
  const int h = std::max(1, lr(th * s));
  const int b = lr(a * s);
  const SDL_Rect dst{box.x + (box.w - w) / 2, box.y + box.h - b, w, h};
  SDL_Renderer* r = app.renderer->get();
  // The clip state is read first so it can be restored afterwards; a renderer that had no clip
  // gets clipping turned off again instead of the rect read back.
  const bool clipped = SDL_RenderIsClipEnabled(r) == SDL_TRUE;
  SDL_Rect oldClip{0, 0, 0, 0};
  SDL_RenderGetClipRect(r, &oldClip);
  // The clip reaches 30 scaled art pixels above the box, so a tall sprite may rise over it while
  // nothing spills below or to the sides.
  const int above = lr(30 * kUserLookSy);
  const SDL_Rect clip{box.x, box.y - above, box.w, box.h + above};
  SDL_RenderSetClipRect(r, &clip);
  app.renderer->copy(*sprite->texture, nullptr, &dst);
  SDL_RenderSetClipRect(r, clipped ? &oldClip : nullptr);
}

}  // namespace

// Draws the profile page and records its clickable rects, which handleUserLookTargetMouse tests;
// the handler works from the rects of the last render.
void renderUserLookTarget(Application& app) {
  UserLookState& look = *app.userLook;
  // Every hit rect is zeroed first, including those of the equipment and legend pages, so an early
  // return leaves none stale; the handler's hit test rejects zero-width rects.
  look.otherDescTrackRect = look.otherDescThumbRect = look.otherPageButtonRect = SDL_Rect{0, 0, 0, 0};
  look.otherProfileButtonRects.fill(SDL_Rect{0, 0, 0, 0});
  look.equipSlotRects.fill(SDL_Rect{0, 0, 0, 0});
  look.tabRects.fill(SDL_Rect{0, 0, 0, 0});
  look.nextRect = look.prevRect = SDL_Rect{0, 0, 0, 0};
  look.legendTrackRect = look.legendThumbRect = look.legendToggleRect = SDL_Rect{0, 0, 0, 0};
  if (!app.renderer || !app.session || !look.art.target) return;
  const resource::Font* font = profileFont(app);
  if (!font || !font->get()) return;
  Renderer& r = *app.renderer;
  // The 192 by 287 art area is stretched over the panel, and the panel rect also becomes the area
  // where the wheel is accepted.
  const SDL_Rect src{0, 0, 192, 287};
  const SDL_Rect panel{kUserLookX, kUserLookY, kUserLookW, kUserLookH};
  r.copy(*look.art.target, &src, &panel);
  app.sidePanel->panelPageRect = panel;
  const net::UserProfile& profile = app.session->otherProfile;
  drawPreview(app, profile);

  // Empty strings are skipped; positions are art coordinates converted by userLookArtRect.
  const auto text = [&app](const std::string& t, int x, int y, int w, int h, Color colour, int align) {
    if (!t.empty()) app.drawTextInRect(t, userLookArtRect(x, y, w, h), colour, align, true, true);
  };
  text(profile.label, 9, 8, 57, 19, rgba(247, 214, 96), 1);
  text(profile.name, 75, 8, 86, 19, rgba(120, 226, 120), 1);
  const Color lineColour = rgba(242, 232, 208);
  text(profile.line1, 59, 29, 102, 18, lineColour, 0);
  text(profile.line2, 59, 50, 102, 18, lineColour, 0);
  text(profile.line3, 59, 71, 102, 18, lineColour, 0);

  look.otherProfileButtonRects = {userLookArtRect(157, 106, 26, 26), userLookArtRect(157, 136, 26, 26),
                                  userLookArtRect(157, 166, 26, 26)};
  // flagB lights the exchange button and flagA the invite button, each only when its lit texture
  // exists; the third button always uses statbuts4.
  const bool exchangeLit = profile.flagB;
  const bool inviteLit = profile.flagA;
  Texture* buttons[3] = {exchangeLit && look.art.statbuts7 ? look.art.statbuts7 : look.art.statbuts2,
                         inviteLit && look.art.statbuts8 ? look.art.statbuts8 : look.art.statbuts3,
                         look.art.statbuts4};
  for (int i = 0; i < 3; ++i) {
    const SDL_Rect& b = look.otherProfileButtonRects[static_cast<std::size_t>(i)];
    if (buttons[i]) r.drawScaled(*buttons[i], b.x, b.y, b.w, b.h);
  }

  // Scroll is clamped every frame against the current line count, so a shorter description cannot
  // leave it past the end; 9 lines with 5 visible give a maxScroll of 4.
  const std::vector<std::string> lines = descriptionLines(app);
  const SDL_Rect box = userLookArtRect(10, 203, 154, 62);
  // Line height is 12 art pixels scaled, at least 6, and at least one line counts as visible.
  const int lineH = std::max(6, lr(12 * kUserLookSy));
  look.otherDescVisibleLines = std::max(1, box.h / lineH);
  const int count = static_cast<int>(lines.size());
  const int maxScroll = std::max(0, count - look.otherDescVisibleLines);
  look.otherDescScroll = std::clamp(look.otherDescScroll, 0, maxScroll);
  for (int i = 0; i < look.otherDescVisibleLines && look.otherDescScroll + i < count; ++i) {
    app.drawText(lines[static_cast<std::size_t>(look.otherDescScroll + i)], box.x, box.y + i * lineH,
                 kDescriptionText);
  }

  // The draw blend mode is saved and restored around the translucent track and thumb.
  SDL_BlendMode previous = SDL_BLENDMODE_NONE;
  SDL_GetRenderDrawBlendMode(r.get(), &previous);
  SDL_SetRenderDrawBlendMode(r.get(), SDL_BLENDMODE_BLEND);
  const SDL_Rect track = userLookArtRect(170, 203, 13, 52);
  look.otherDescTrackRect = track;
  app.drawRoundedBox(track, 5, rgba(120, 84, 40, 150), rgba(86, 58, 26, 200));
  // Without overflow the thumb fills the track. Otherwise its top moves in proportion to the
  // scroll: with a track of 52, a thumb of 20 and scroll 2 of 4, the top is 32*2/4 = 16 below
  // track.y.
  const int thumbH = maxScroll > 0
                         ? scrollThumbHeight(track.h, look.otherDescVisibleLines, count, lr(16 * kUserLookSy))
                         : track.h;
  look.otherDescThumbRect = SDL_Rect{
      track.x, track.y + std::max(0, track.h - thumbH) * look.otherDescScroll / std::max(1, maxScroll), track.w,
      thumbH};
  app.drawRoundedBox(look.otherDescThumbRect, 5, rgba(226, 186, 118, 235), rgba(120, 82, 34, 255));
  SDL_SetRenderDrawBlendMode(r.get(), previous);

  // A click on this button switches the handler to page 1, the legend.
  look.otherPageButtonRect = userLookArtRect(169, 261, 18, 18);
  if (look.art.invenbut6) {
    const SDL_Rect& b = look.otherPageButtonRect;
    r.drawScaled(*look.art.invenbut6, b.x, b.y, b.w, b.h);
  }
}

// Draws the equipment page at a caller-given origin and scale; its rect becomes the panel page
// rect used for wheel hits.
void renderUserLookTargetEquipment(Application& app, int x0, int y0, double sx, double sy) {
  UserLookState& look = *app.userLook;
  if (!app.renderer || !look.art.equip) return;
  const SDL_Rect page{x0, y0, std::max(1, lr(192 * sx)), std::max(1, lr(287 * sy))};
  app.renderer->drawScaled(*look.art.equip, page.x, page.y, page.w, page.h);
  app.sidePanel->panelPageRect = page;
  if (app.session) {
    // Each received item is placed in the slot whose code matches. A later item with the same code
    // replaces an earlier one, and items with no matching slot are not drawn.
    std::array<const net::ProfileEquipment*, kEquipSlotCount> worn{};
    for (const net::ProfileEquipment& item : app.session->otherProfile.equipment) {
      for (int i = 0; i < kEquipSlotCount; ++i) {
        if (kEquipSlots[i].code == item.code) worn[static_cast<std::size_t>(i)] = &item;
      }
    }
    for (int i = 0; i < kEquipSlotCount; ++i) {
      const net::ProfileEquipment* item = worn[static_cast<std::size_t>(i)];
      if (!item) continue;
      const SDL_Rect art = equipSlotArtRect(i);
      app.drawItemIcon(scaledArtRect(x0, y0, sx, sy, art.x, art.y, art.w, art.h), item->icon, item->colour, sx,
                       sy);
    }
  }
  // The arrow rects are stored for page handling; each arrow shows its hover texture while the
  // mouse is over it, when one exists.
  look.prevRect = scaledArtRect(x0, y0, sx, sy, 149, 266, 18, 18);
  look.nextRect = scaledArtRect(x0, y0, sx, sy, 169, 266, 18, 18);
  const auto arrow = [&app](const SDL_Rect& rect, Texture* plain, Texture* hover) {
    Texture* t = hover && pointInRect(rect, app.mouseX, app.mouseY) ? hover : plain;
    if (t) app.renderer->drawScaled(*t, rect.x, rect.y, rect.w, rect.h);
  };
  arrow(look.prevRect, look.art.invenbut5, look.art.invenbut12);
  arrow(look.nextRect, look.art.invenbut6, look.art.invenbut13);
}

// Acts only on the other player's profile page of tab 0; anywhere else it ends a description drag
// and passes the event on. It returns true when it uses the event.
bool handleUserLookTargetMouse(Application& app, const SDL_Event& event) {
  UserLookState& look = *app.userLook;
  if (!look.lookingAtOtherUser || look.otherLookPage != 0 || app.sidePanel->sidePanelTab != 0) {
    look.otherDescDragging = false;
    return false;
  }
  if (!app.session) return false;
  // The description is wrapped again here, and otherDescVisibleLines comes from the last render,
  // so maxScroll matches the drawn list.
  const int count = static_cast<int>(descriptionLines(app).size());
  const int maxScroll = std::max(0, count - std::max(1, look.otherDescVisibleLines));
  const SDL_Rect& track = look.otherDescTrackRect;
  const SDL_Rect& thumb = look.otherDescThumbRect;
  switch (event.type) {
    case SDL_MOUSEMOTION:
      if (!look.otherDescDragging) return false;
      // Pointer travel over the free track length maps to scroll lines and is added to the scroll
      // at drag start. With maxScroll 4, track 52 and thumb 20, moving down 16 px gives 16*4/32 =
      // 2 lines.
      look.otherDescScroll = std::clamp((event.motion.y - look.otherDescDragStartY) * maxScroll /
                                                std::max(1, track.h - thumb.h) +
                                            look.otherDescDragStartScroll,
                                        0, maxScroll);
      return true;
    case SDL_MOUSEBUTTONUP:
      if (event.button.button != SDL_BUTTON_LEFT || !look.otherDescDragging) return false;
      look.otherDescDragging = false;
      return true;
    case SDL_MOUSEBUTTONDOWN: {
      if (event.button.button != SDL_BUTTON_LEFT) return false;
      const int x = event.button.x;
      const int y = event.button.y;
      // Zero-width rects never hit, so controls not drawn this frame are ignored.
      const auto hit = [x, y](const SDL_Rect& r) { return r.w > 0 && pointInRect(r, x, y); };
      const net::UserProfile& profile = app.session->otherProfile;
      if (hit(thumb)) {
        look.otherDescDragStartScroll = look.otherDescScroll;
        look.otherDescDragging = true;
        look.otherDescDragStartY = y;
        return true;
      }
      // A click on the track outside the thumb moves the scroll by one visible page toward the
      // click.
      if (hit(track)) {
        const int step = look.otherDescVisibleLines;
        look.otherDescScroll = std::clamp(y < thumb.y ? look.otherDescScroll - step : look.otherDescScroll + step,
                                          0, maxScroll);
        return true;
      }
      // The exchange needs an entity id, but the click is used even when nothing is sent.
      if (hit(look.otherProfileButtonRects[0])) {
        if (profile.entityId != 0) {
          app.session->exchangeStart(static_cast<std::int32_t>(profile.entityId));
          app.playSound(408);
        }
        return true;
      }
      // An invite needs a name and a connected session.
      if (hit(look.otherProfileButtonRects[1])) {
        if (!profile.name.empty() && app.session->connected) {
          app.session->inviteToGroup(profile.name);
          app.playSound(408);
        }
        return true;
      }
      // The third button takes the click and does nothing else.
      if (hit(look.otherProfileButtonRects[2])) return true;
      if (hit(look.otherPageButtonRect)) {
        look.otherLookPage = 1;
        // The legend page opens scrolled to its end.
        app.userLook->legendScroll = kLegendScrollToEnd;
        app.playSound(408);
        return true;
      }
      return false;
    }
    case SDL_MOUSEWHEEL:
      // The wheel scrolls only when the description overflows and the pointer is over the panel
      // page; a positive wheel y moves toward the first line.
      if (maxScroll <= 0 || app.sidePanel->panelPageRect.w <= 0 ||
          !pointInRect(app.sidePanel->panelPageRect, app.mouseX, app.mouseY)) {
        return false;
      }
      look.otherDescScroll = std::clamp(look.otherDescScroll - event.wheel.y, 0, maxScroll);
      return true;
    default: return false;
  }
}

}  // namespace tavrin::core
