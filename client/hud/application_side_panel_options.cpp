// The options page of the side panel: the local switches, the two volume
// sliders and the two switches the server keeps.
#include <SDL_mixer.h>

#include <algorithm>

#include "client/audio/sound_effects_state.h"
#include "client/hud/options_tab_state.h"
#include "client/hud/side_panel_state.h"
#include "client/net/game_session.h"
#include "client/render/draw_geometry.h"
#include "client/render/renderer.h"
#include "client/shell/application.h"
#include "client/windows/window_kit.h"

namespace tavrin::core {
namespace {

// Canvas rectangle that the page art is stretched into. It is also stored as optionsPageRect,
// which the wheel handler tests the pointer against.
constexpr SDL_Rect kOptionsPage{1068, 75, 207, 269};
// Rows are clipped to this band, y 106 to 336, so rows scrolled part way out are cut at the page's
// edges.
constexpr SDL_Rect kOptionsClip{1068, 106, 207, 230};
// Track rectangle handed to drawScrollbar, which writes back the track and thumb rectangles the
// mouse handler hit-tests.
constexpr SDL_Rect kOptionsTrack{1251, 106, 15, 230};
// Must stay equal to kOptionsContentHeight minus kOptionsViewHeight (282 - 245). Both the render
// and the wheel clamp use this constant, not the two heights.
constexpr int kOptionsMaxScroll = 37;
// The rows' art height and the part of it the clip shows: the scroll range
// is their difference.
constexpr int kOptionsContentHeight = 282;
constexpr int kOptionsViewHeight = 245;
// Art-space band in which a row counts as visible. A 15-high row starting at i is drawn only if it
// overlaps 34..279.
constexpr int kRowsTop = 34;
constexpr int kRowsBottom = 279;
// Label colour of a switch shown on. kLabelOff is for off.
constexpr Color kLabelOn = 0xff0c223au;
constexpr Color kLabelOff = 0xff42607cu;
constexpr Color kSliderLine = 0xeb0a1826u;

// Maps the 287-high art onto the 269-high canvas page with truncation. For example, 34 becomes
// 34*269/287 = 31.
int artToCanvasY(int artY) { return artY * 269 / 287; }

}  // namespace

// Safe to call every frame: it returns at once when the art is loaded or an earlier attempt
// failed. Only a missing panel image marks failure; the check and thumb images may stay null, and
// the render then skips them.
void Application::loadOptionsTabArt() {
  if (!renderer || !textures || sidePanel->optionsArtFailed || optionsTab->optionsPanelArt) return;
  if (!ensureUiArchives(*this)) {
    sidePanel->optionsArtFailed = true;
    return;
  }
  optionsTab->optionsPanelArt = loadUiFrameTexture("optpanel", "option.epf", 0, "option.pal");
  if (!optionsTab->optionsPanelArt) {
    sidePanel->optionsArtFailed = true;
    return;
  }
  optionsTab->optionsCheckOffArt = loadUiFrameTexture("optcheck0", "onoffbut.epf", 0, "rbutton.pal");
  optionsTab->optionsCheckOnArt = loadUiFrameTexture("optcheck1", "onoffbut.epf", 1, "rbutton.pal");
  optionsTab->optionsThumbOnArt = loadUiFrameTexture("optthumb0", "scrbutt2.epf", 0, "rbutton.pal");
  optionsTab->optionsThumbOffArt = loadUiFrameTexture("optthumb1", "scrbutt2.epf", 1, "rbutton.pal");
}

// Zeroes every hit rectangle first, so rows that are scrolled out or not drawn this frame cannot
// be clicked. This also covers an early return for missing art or font.
void Application::renderOptionsTab() {
  optionsTab->optionRowRects.fill(SDL_Rect{0, 0, 0, 0});
  optionsTab->musicSliderRect = optionsTab->soundSliderRect = optionsTab->optionsTrackRect = optionsTab->optionsThumbRect = SDL_Rect{0, 0, 0, 0};
  loadOptionsTabArt();
  if (!renderer || !optionsTab->optionsPanelArt || !preferredUiFont()) return;
  renderer->copy(*optionsTab->optionsPanelArt, nullptr, &kOptionsPage);
  optionsTab->optionsPageRect = kOptionsPage;
  optionsTab->optionsContentHeight = kOptionsContentHeight;
  optionsTab->optionsViewHeight = kOptionsViewHeight;
  // Re-clamped each frame so a scroll value left from elsewhere never runs past the last row.
  optionsTab->optionsScroll = std::clamp(optionsTab->optionsScroll, 0, kOptionsMaxScroll);
  renderer->setClip(kOptionsClip);

  // With no connected session every server switch is drawn on, since there are no player flags to
  // read.
  const bool serverSwitchesShownOn = !session || !session->connected;
  // artY walks the rows in art coordinates, shifted up by the scroll.
  int artY = kRowsTop - optionsTab->optionsScroll;
  for (const OptionRow& row : kOptionRows) {
    const int i = artY;
    // Gap rows advance 7 art pixels and other rows 15. For example, with scroll 0 the first row
    // starts at 34, and a following gap pushes the next row to 56.
    artY += row.kind == OptionRowKind::Gap ? 7 : 15;
    // Skips rows wholly outside the band. With scroll 37 the first row has i = -3, and -3+15 = 12
    // <= 34, so it is skipped.
    if (row.kind == OptionRowKind::Gap || i + 15 <= kRowsTop || i >= kRowsBottom) continue;
    const int top = 75 + artToCanvasY(i);
    // Height is taken as the difference of two mapped edges, so neighbouring rows meet without
    // rounding gaps.
    const int height = artToCanvasY(i + 15) - artToCanvasY(i);
    if (row.kind == OptionRowKind::Switch || row.kind == OptionRowKind::Server) {
      const bool on = row.kind == OptionRowKind::Switch
                          ? options[static_cast<std::size_t>(row.option)]
                          : serverSwitchesShownOn || (session->playerFlags & serverOptionMask(row.option)) != 0;
      if (Texture* box = on ? optionsTab->optionsCheckOnArt : optionsTab->optionsCheckOffArt) {
        const SDL_Rect boxRect{1078, top, 16, height};
        renderer->copy(*box, nullptr, &boxRect);
      }
      // The hit rectangle spans box and label and is indexed by option number, matching the loop
      // in the mouse handler.
      optionsTab->optionRowRects[static_cast<std::size_t>(row.option)] = SDL_Rect{1078, top, 171, height};
      drawTextInRect(row.label, SDL_Rect{1100, top, 149, height}, on ? kLabelOn : kLabelOff, 0, false, false);
      continue;
    }
    const bool music = row.kind == OptionRowKind::Music;
    const int volume = music ? musicVolume : soundVolume;
    const bool on = options[music ? kOptionMusic : kOptionSound];
    // m is the row's vertical middle (i+7) in canvas pixels. The line sits at 74+m and the 12-high
    // thumb at 69+m.
    const int m = (i + 7) * 269 / 287;
    renderer->fillRect(1091, 74 + m, 145, 2, kSliderLine);
    drawTextInRect("-", SDL_Rect{1078, top, 13, height}, kLabelOn, 1, false, false);
    drawTextInRect("+", SDL_Rect{1236, top, 13, height}, kLabelOn, 1, false, false);
    if (Texture* thumb = on ? optionsTab->optionsThumbOnArt : optionsTab->optionsThumbOffArt) {
      // Thumb x runs from 1091 at volume 0 to 1195 at 100. A 41-wide thumb then ends at 1236, the
      // line's right end; volume 50 gives x 1143.
      const SDL_Rect thumbRect{1091 + 104 * volume / 100, 69 + m, 41, 12};
      renderer->copy(*thumb, nullptr, &thumbRect);
    }
    (music ? optionsTab->musicSliderRect : optionsTab->soundSliderRect) = SDL_Rect{1091, top, 145, height};
  }
  // The row clip is lifted before the scrollbar and whatever is drawn after this page.
  renderer->resetClip();
  // Receives the same 269/287 canvas-to-art ratio the rows use.
  drawScrollbar(kOptionsTrack, optionsTab->optionsContentHeight, optionsTab->optionsViewHeight, optionsTab->optionsScroll, optionsTab->optionsTrackRect,
                optionsTab->optionsThumbRect, 269, 287);
}

// Tab 5 is this page. Leaving it cancels any volume drag. volumeDrag is -1 for none, 0 for music
// and 1 for sound.
bool Application::handleOptionsTabMouse(const SDL_Event& event) {
  if (sidePanel->sidePanelTab != 5) {
    optionsTab->volumeDrag = -1;
    return false;
  }
  // Maps x across the slider drawn this frame. For x 1163 on the music slider, (1163-1091)*100/145
  // = 49. The clamp pins drags past either end, and an undrawn, zero-width slider is left alone,
  // avoiding division by zero.
  const auto setVolumeFrom = [this](int x) {
    const SDL_Rect& slider = optionsTab->volumeDrag == 0 ? optionsTab->musicSliderRect : optionsTab->soundSliderRect;
    if (slider.w < 1) return;
    (optionsTab->volumeDrag == 0 ? musicVolume : soundVolume) = std::clamp((x - slider.x) * 100 / slider.w, 0, 100);
    applyVolumes();
  };
  switch (event.type) {
    case SDL_MOUSEMOTION:
      // An active volume drag takes motion before the scrollbar thumb does.
      if (optionsTab->volumeDrag == 0 || optionsTab->volumeDrag == 1) {
        setVolumeFrom(event.motion.x);
        return true;
      }
      if (optionsTab->optionsThumbDragging) {
        optionsTab->optionsScroll = thumbDragToRow(optionsTab->optionsTrackRect, optionsTab->optionsThumbRect, event.motion.y, kOptionsContentHeight,
                                       kOptionsViewHeight);
        return true;
      }
      return false;
    // A left release ends whichever drag is running, volume first.
    case SDL_MOUSEBUTTONUP:
      if (event.button.button != SDL_BUTTON_LEFT) return false;
      if (optionsTab->volumeDrag == 0 || optionsTab->volumeDrag == 1) {
        optionsTab->volumeDrag = -1;
        return true;
      }
      if (optionsTab->optionsThumbDragging) {
        optionsTab->optionsThumbDragging = false;
        return true;
      }
      return false;
    case SDL_MOUSEWHEEL:
      if (!pointInRect(optionsTab->optionsPageRect, mouseX, mouseY)) return false;
      // Each notch moves 15 art pixels, one row; positive wheel y scrolls up. From 30, y = -3
      // gives 75, which is clamped to 37.
      optionsTab->optionsScroll = std::clamp(optionsTab->optionsScroll - 15 * event.wheel.y, 0, kOptionsMaxScroll);
      return true;
    case SDL_MOUSEBUTTONDOWN: {
      if (event.button.button != SDL_BUTTON_LEFT) return false;
      const int x = event.button.x;
      const int y = event.button.y;
      // Pressing the track jumps the scroll to the pointer and starts a thumb drag that motion
      // continues.
      if (pointInRect(optionsTab->optionsTrackRect, x, y)) {
        optionsTab->optionsThumbDragging = true;
        optionsTab->optionsScroll =
            thumbDragToRow(optionsTab->optionsTrackRect, optionsTab->optionsThumbRect, y, kOptionsContentHeight, kOptionsViewHeight);
        return true;
      }
      for (int option = 0; option < kOptionCount; ++option) {
        if (!pointInRect(optionsTab->optionRowRects[static_cast<std::size_t>(option)], x, y)) continue;
        // Options from kOptionListenShout upward are kept by the server. A click only sends a
        // toggle request, and the box changes when playerFlags does. While disconnected the click
        // is swallowed without sound.
        if (option >= kOptionListenShout) {
          if (!session || !session->connected) return true;
          session->toggleServerOption(serverOptionToggleCode(option));
        } else {
          options[static_cast<std::size_t>(option)] = !options[static_cast<std::size_t>(option)];
          // The music and sound switches also gate playback, so the volumes are reapplied.
          if (option == kOptionMusic || option == kOptionSound) applyVolumes();
        }
        // Channel -1 lets SDL_mixer pick the first free channel. Nothing plays while audio is not
        // ready or the click sound is not loaded.
        if (audioReady && soundEffects->uiSounds[kUiSoundClick]) Mix_PlayChannel(-1, soundEffects->uiSounds[kUiSoundClick], 0);
        return true;
      }
      if (pointInRect(optionsTab->musicSliderRect, x, y) || pointInRect(optionsTab->soundSliderRect, x, y)) {
        // Where both sliders contain the point, music wins.
        optionsTab->volumeDrag = pointInRect(optionsTab->musicSliderRect, x, y) ? 0 : 1;
        setVolumeFrom(x);
        return true;
      }
      return false;
    }
    default: return false;
  }
}

// True only in game with this tab open and a drag in progress.
bool Application::optionsTabDragUnderWay() const {
  return screenState == kScreenInGame && sidePanel->sidePanelTab == 5 && dragUnderWay(*optionsTab);
}

void Application::endOptionsTabDrags() { endDrags(*optionsTab); }

}  // namespace tavrin::core
