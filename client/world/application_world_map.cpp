// The world map window: the server opens it with a list of destinations,
// the player drags the picture, hovers or steps through the destinations
// and picks one; the character walks there across the picture, then the
// travel request goes out and the window closes.
#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <exception>
#include <memory>

#include "client/actors/paperdoll_state.h"
#include "client/assets/dat_archive.h"
#include "client/assets/epf_sprite.h"
#include "client/assets/pal_file.h"
#include "client/assets/ui_archive_set.h"
#include "client/net/game_session.h"
#include "client/render/renderer.h"
#include "client/render/texture_cache.h"
#include "client/shell/application.h"
#include "client/shell/session_counter_copies.h"
#include "client/world/world_map.h"

namespace tavrin::core {
namespace {

constexpr const char* kDataFolder = "assets/data";
constexpr int kClickSound = 408;
constexpr int kReadingTolerance = 24;
constexpr Color kViewFill = 0xff080a0cu;
constexpr Color kLabelColour = 0xffd6f6ffu;
constexpr Color kHintColour = 0xbe96baceu;
constexpr const char* kArtMissingText = "The world map artwork could not be loaded.";
constexpr const char* kHintText = "Double-click and hold to drag the map   -   Esc to close";
constexpr const char* kSymbolSprite = "WMSYMBOL.epf";
constexpr const char* kSymbolPalette = "SORVAT.PAL";

// Lowercases byte by byte through unsigned char, so bytes above 127 never reach tolower as
// negative values.
std::string lowered(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The hit box for picking uses only the first symbol's size, even when the lit second symbol is
// drawn. With no first symbol the size is 0 by 0.
int symbolWidth(const WorldMapState& map) { return map.symbols[0] ? map.symbols[0]->width() : 0; }
int symbolHeight(const WorldMapState& map) { return map.symbols[0] ? map.symbols[0]->height() : 0; }

int pick(const WorldMapState& map, int x, int y) {
  return pickWorldMapMarker(map, x, y, symbolWidth(map), symbolHeight(map));
}

// travelTarget holds the destination index of a walk under way; -1 means no walk.
bool travelling(const WorldMapState& map) { return map.travelTarget >= 0; }

// The picture of the window's world map from "wm.dat": the entry names are
// compared without case; the last listing of a name wins. The name is only
// a key into the archive and the texture cache.
void loadPicture(Application& app, WorldMapState& map) {
  const std::string& name = map.info.name;
  try {
    const DatArchive archive(std::string(kDataFolder) + "/wm.dat");
    const std::string wantedSprite = lowered(name + ".epf");
    const std::string wantedPalette = lowered(name + ".pal");
    std::string spriteEntry;
    std::string paletteEntry;
    for (const std::string& entry : archive.names()) {
      const std::string key = lowered(entry);
      if (key == wantedSprite) spriteEntry = entry;
      if (key == wantedPalette) paletteEntry = entry;
    }
    // Both the sprite and its palette are needed. artFailed stops loadTextures from retrying every
    // frame.
    if (spriteEntry.empty() || paletteEntry.empty()) {
      SDL_Log("Milestone 377: wm.dat has no '%s' - the world map cannot be drawn", name.c_str());
      map.artFailed = true;
      return;
    }
    const EpfSprite sprite(archive.entry(spriteEntry));
    const PalFile palette(archive.entry(paletteEntry));
    if (sprite.frames.empty() || sprite.frameWidth(0) < 1 || sprite.frameHeight(0) < 1) {
      map.artFailed = true;
      return;
    }
    // The buffer must hold four bytes per pixel; a 640 by 480 frame needs 1,228,800 bytes. A
    // shorter buffer is treated as failed art.
    const std::vector<std::uint8_t> pixels = sprite.decodeFrame(0, palette, 0);
    const int w = sprite.frameWidth(0);
    const int h = sprite.frameHeight(0);
    if (pixels.size() < static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4) {
      map.artFailed = true;
      return;
    }
    // The key contains the map name and loadedName records it, so releaseWorldMapTextures can
    // remove this exact texture and loadTextures can tell when a reload is due.
    map.art = &app.textures->create("worldmap_" + name, w, h, pixels);
    map.artWidth = w;
    map.artHeight = h;
    map.loadedName = name;
  } catch (const std::exception&) {
    map.art = nullptr;
    map.artWidth = map.artHeight = 0;
    map.loadedName.clear();
    map.artFailed = true;
  }
}

// The two destination symbols from the interface art, made once and kept.
void loadSymbols(Application& app, WorldMapState& map) {
  // Symbols are not tied to one map. Once the first exists nothing is reloaded, and
  // releaseWorldMapTextures leaves them in place.
  if (map.symbols[0] != nullptr) return;
  if (!app.uiArchives) {
    try {
      // The interface archive set is made on demand and kept on the application. If it cannot be
      // made, the symbols stay missing and plain discs are drawn.
      app.uiArchives = std::make_unique<UiArchiveSet>(kDataFolder);
    } catch (const std::exception&) {
      return;
    }
  }
  for (int k = 0; k < 2; ++k) {
    try {
      const RgbaFrame frame = app.uiArchives->decodeFrame(kSymbolSprite, k, kSymbolPalette);
      if (!frame.valid || frame.width < 1 || frame.height < 1) continue;
      map.symbols[static_cast<std::size_t>(k)] =
          &app.textures->create("worldmap_dot" + std::to_string(k), frame.width, frame.height, frame.pixels);
      // Only the first frame's offsets are kept, and renderWorldMap applies them to whichever
      // symbol it draws.
      if (k == 0) {
        map.symbolAnchorX = frame.left;
        map.symbolAnchorY = frame.top;
      }
    } catch (const std::exception&) {
      // This symbol stays missing.
    }
  }
  if (map.symbols[0] == nullptr) {
    SDL_Log("Milestone 377: %s missing from bint2.dat - the world map's destinations will be drawn as plain discs",
            kSymbolSprite);
  }
}

void loadTextures(Application& app) {
  WorldMapState& map = *app.worldMap;
  // Nothing is retried after a failure until openWorldMap or releaseWorldMapTextures clears
  // artFailed.
  if (!app.textures || !app.renderer || map.artFailed) return;
  // If the picture for this name is already loaded there is nothing to do; a different name
  // releases the old picture first.
  if (map.art != nullptr && map.loadedName == map.info.name) return;
  app.releaseWorldMapTextures();
  // An empty name gives no archive key, so the art is marked failed and the missing-art text is
  // shown.
  if (map.info.name.empty()) {
    map.artFailed = true;
    return;
  }
  loadPicture(app, map);
  // Symbols are loaded only once a picture exists.
  if (map.art != nullptr) loadSymbols(app, map);
}

// Clears the open flag and all travel, press and selection state. It leaves info, seenCounter and
// the marker position, which the next openWorldMap overwrites.
void resetWindow(WorldMapState& map) {
  map.open = false;
  map.travelElapsed = 0.0;
  map.travelDuration = 0.0;
  map.pressed = false;
  map.dragging = false;
  map.travelTarget = -1;
  map.hover = -1;
  map.selection = -1;
}

}  // namespace

void Application::openWorldMap() {
  WorldMapState& map = *worldMap;
  // Without a session the previous record is reopened as it stands.
  if (session) map.info = session->worldMap;
  const auto& destinations = map.info.destinations;
  // A record with no destinations closes the window instead of opening an empty one.
  if (destinations.empty()) {
    closeWorldMap();
    return;
  }
  map.current = 0;
  // The player's current map chooses the starting destination, and without a match the first one
  // is used; mapId 500 listed third makes current 2.
  if (session) {
    for (std::size_t i = 0; i < destinations.size(); ++i) {
      if (destinations[i].mapId == static_cast<std::uint32_t>(session->mapId)) {
        map.current = static_cast<int>(i);
        break;
      }
    }
  }
  const net::WorldMapDestination& here = destinations[static_cast<std::size_t>(map.current)];
  map.selection = map.current;
  map.hover = -1;
  map.markerX = here.x;
  map.markerY = here.y;
  map.travelTarget = -1;
  map.travelElapsed = map.travelDuration = map.animClock = 0.0;
  map.pressed = map.dragging = false;
  map.open = true;
  // Clearing artFailed lets a map that failed earlier be tried again, which loadTextures does just
  // below.
  map.artFailed = false;
  loadTextures(*this);
  // The scroll is set so the current destination sits in the middle of the view, then
  // clampWorldMapScroll limits it. A destination at 300,200 in a 640 by 480 view gives -20,-40
  // before clamping.
  map.scrollX = here.x - kWorldMapView.w / 2;
  map.scrollY = here.y - kWorldMapView.h / 2;
  clampWorldMapScroll(map);
}

void Application::closeWorldMap() {
  resetWindow(*worldMap);
  releaseWorldMapTextures();
}

void Application::releaseWorldMapTextures() {
  WorldMapState& map = *worldMap;
  // Only the picture is removed, by the key loadPicture built; the symbols stay in map.symbols.
  if (textures && !map.loadedName.empty()) textures->remove("worldmap_" + map.loadedName);
  map.art = nullptr;
  map.artWidth = map.artHeight = 0;
  map.loadedName.clear();
  // Clearing artFailed lets the next loadTextures try again.
  map.artFailed = false;
}

void Application::takeWorldMapRecord() {
  WorldMapState& map = *worldMap;
  // A new record opens the window; while it is open only a different one
  // opens it again, so a travel under way goes on.
  if (session && session->worldMapCounter != map.seenCounter) {
    map.seenCounter = session->worldMapCounter;
    if (!map.open || !sameWorldMap(session->worldMap, map.info)) openWorldMap();
  }
}

void Application::updateWorldMap(double dt) {
  WorldMapState& map = *worldMap;
  if (!map.open) return;
  map.animClock += dt;
  const int count = static_cast<int>(map.info.destinations.size());
  // The animation clock always advances, but the walk moves only when both the current and the
  // target index are in range.
  if (map.travelTarget < 0 || map.travelTarget >= count || map.current < 0 || map.current >= count) return;
  const net::WorldMapDestination& from = map.info.destinations[static_cast<std::size_t>(map.current)];
  const net::WorldMapDestination& to = map.info.destinations[static_cast<std::size_t>(map.travelTarget)];
  map.travelElapsed += dt;
  // This is the fraction of the walk done, and a zero duration ends it at once. For example, 0.5 s
  // of a 2 s walk puts the marker a quarter of the way from 'from' to 'to'.
  const double f = map.travelDuration > 0.0 ? map.travelElapsed / map.travelDuration : 1.0;
  if (map.travelDuration > 0.0 && f < 1.0) {
    map.markerX = from.x + (to.x - from.x) * f;
    map.markerY = from.y + (to.y - from.y) * f;
    // The view follows the walking marker.
    scrollWorldMapTo(map, static_cast<int>(map.markerX), static_cast<int>(map.markerY));
    return;
  }
  map.markerX = to.x;
  map.markerY = to.y;
  // A target beyond the request's fields is refused by the request itself;
  // the window closes all the same.
  if (session) session->travelTo(to.mapId, static_cast<std::uint32_t>(to.targetX), static_cast<std::uint32_t>(to.targetY));
  // closeWorldMap also sets travelTarget back to -1, so this request goes out once per walk.
  closeWorldMap();
}

void Application::startWorldMapTravel(int index) {
  WorldMapState& map = *worldMap;
  const int count = static_cast<int>(map.info.destinations.size());
  // Ignored while the window is closed, during another walk, for an index out of range, or for the
  // destination already current.
  if (!map.open || travelling(map) || index < 0 || index >= count || map.current < 0 || map.current >= count ||
      index == map.current) {
    return;
  }
  const net::WorldMapDestination& from = map.info.destinations[static_cast<std::size_t>(map.current)];
  const net::WorldMapDestination& to = map.info.destinations[static_cast<std::size_t>(index)];
  map.travelTarget = index;
  map.travelElapsed = 0.0;
  // The walk's length in seconds comes from the two map positions.
  map.travelDuration = worldMapTravelSeconds(from.x, from.y, to.x, to.y);
  playSound(kClickSound);
}

void Application::stepWorldMapSelection(int step) {
  WorldMapState& map = *worldMap;
  if (!map.open || map.info.destinations.empty()) return;
  // Each destination's map position and index go to stepInReadingOrder; a negative result leaves
  // the selection as it is.
  std::vector<ReadingPoint> points;
  points.reserve(map.info.destinations.size());
  for (std::size_t i = 0; i < map.info.destinations.size(); ++i) {
    const net::WorldMapDestination& d = map.info.destinations[i];
    points.push_back({d.x, d.y, static_cast<int>(i)});
  }
  const int i = stepInReadingOrder(points, kReadingTolerance, map.selection, step);
  if (i < 0) return;
  map.selection = i;
  const net::WorldMapDestination& d = map.info.destinations[static_cast<std::size_t>(i)];
  // The view scrolls to the newly selected destination.
  scrollWorldMapTo(map, d.x, d.y);
}

bool Application::handleWorldMapMouse(const SDL_Event& event) {
  WorldMapState& map = *worldMap;
  if (!map.open) return false;
  switch (event.type) {
    case SDL_MOUSEMOTION: {
      const int x = event.motion.x;
      const int y = event.motion.y;
      // The offsets are 64-bit so that squaring them cannot overflow.
      const long long dx = static_cast<long long>(x) - map.pressX;
      const long long dy = static_cast<long long>(y) - map.pressY;
      // A press becomes a drag once the pointer has moved 37 squared pixels.
      if (!map.pressed || (!map.dragging && dx * dx + dy * dy < 37)) {
        // Before a drag begins, motion only updates the hover, and the event is claimed only when
        // the pointer is over the view.
        map.hover = pick(map, x, y);
        return insideWorldMapView(x, y);
      }
      map.dragging = true;
      // The picture follows the pointer. Scroll at the press was 100 and a move of 30 to the right
      // gives 70.
      map.scrollX = map.pressScrollX - static_cast<int>(dx);
      map.scrollY = map.pressScrollY - static_cast<int>(dy);
      clampWorldMapScroll(map);
      // Nothing is hovered while dragging.
      map.hover = -1;
      return true;
    }
    case SDL_MOUSEBUTTONDOWN: {
      if (event.button.button != SDL_BUTTON_LEFT) return false;
      const int x = event.button.x;
      const int y = event.button.y;
      if (!insideWorldMapView(x, y)) return false;
      // During a walk a press is still claimed but starts no drag and no pick.
      if (!travelling(map)) {
        map.pressScrollX = map.scrollX;
        map.pressScrollY = map.scrollY;
        map.pressed = true;
        map.dragging = false;
        map.pressX = x;
        map.pressY = y;
      }
      return true;
    }
    case SDL_MOUSEBUTTONUP: {
      if (event.button.button != SDL_BUTTON_LEFT || !map.pressed) return false;
      const bool dragged = map.dragging;
      map.pressed = false;
      map.dragging = false;
      const int count = static_cast<int>(map.info.destinations.size());
      // A click that never became a drag picks at the press point, not the release point.
      if (!dragged && !travelling(map) && map.current < count) {
        const int i = pick(map, map.pressX, map.pressY);
        if (i >= 0) startWorldMapTravel(i);
      }
      return true;
    }
    default:
      return false;
  }
}

bool Application::handleWorldMapKey(const SDL_Event& event) {
  WorldMapState& map = *worldMap;
  if (!map.open || event.type != SDL_KEYDOWN) return false;
  const SDL_Scancode code = event.key.keysym.scancode;
  if (code == SDL_SCANCODE_ESCAPE) {
    closeWorldMap();
    playSound(kClickSound);
    return true;
  }
  // While the character walks across the picture, or the picture is
  // dragged, every other key is taken and does nothing: Return would start
  // a walk whose scrolling fights the drag.
  if (travelling(map) || map.dragging) return true;
  // Ctrl and Alt combinations are left to other handlers.
  if ((event.key.keysym.mod & (KMOD_CTRL | KMOD_ALT)) != 0) return false;
  switch (code) {
    case SDL_SCANCODE_UP:
    case SDL_SCANCODE_LEFT:
      stepWorldMapSelection(-1);
      return true;
    case SDL_SCANCODE_DOWN:
    case SDL_SCANCODE_RIGHT:
      stepWorldMapSelection(1);
      return true;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      startWorldMapTravel(map.selection);
      return true;
    default:
      return false;
  }
}

void Application::renderWorldMap() {
  WorldMapState& map = *worldMap;
  if (!map.open || !renderer) return;
  // Loading here too means a record with a new map name gets its picture on the first frame it is
  // drawn.
  loadTextures(*this);
  const SDL_Rect view = kWorldMapView;
  renderer->fillRect(view.x, view.y, view.w, view.h, kViewFill);
  if (map.art == nullptr) {
    drawTextInRect(kArtMissingText, view, kLabelColour, 1, true, true);
    return;
  }
  // The same centring offset is added to the picture and to the character's position.
  const SDL_Point c = worldMapCentring(map);
  renderer->setClip(view);
  // The source is at most the view's size and is copied at one to one.
  const SDL_Rect src{map.scrollX, map.scrollY, std::min(map.artWidth, view.w), std::min(map.artHeight, view.h)};
  const SDL_Rect dst{view.x + c.x, view.y + c.y, src.w, src.h};
  renderer->copy(*map.art, &src, &dst);

  // The hover is worked out again from the mouse each frame. Over a destination it also moves the
  // keyboard selection there.
  map.hover = map.dragging || travelling(map) ? -1 : pick(map, mouseX, mouseY);
  if (map.hover >= 0) map.selection = map.hover;

  const int lineHeight = uiLineHeight();
  for (std::size_t i = 0; i < map.info.destinations.size(); ++i) {
    const net::WorldMapDestination& d = map.info.destinations[i];
    const bool lit = static_cast<int>(i) == map.hover || static_cast<int>(i) == map.selection;
    const SDL_Point s = worldMapScreenPoint(map, d.x, d.y);
    // A lit destination uses the second symbol if there is one, otherwise the first. With no
    // symbols at all, a dark disc with a coloured dot is drawn.
    Texture* symbol = lit && map.symbols[1] ? map.symbols[1] : map.symbols[0];
    if (symbol != nullptr) {
      renderer->draw(*symbol, s.x + map.symbolAnchorX - symbol->width() / 2,
                     s.y + map.symbolAnchorY - symbol->height() / 2);
    } else {
      renderer->fillRoundedRect(s.x - 7, s.y - 7, 14, 14, 7, rgba(18, 22, 46));
      renderer->fillRoundedRect(s.x - 5, s.y - 5, 10, 10, 5, lit ? rgba(236, 96, 232) : rgba(60, 214, 74));
    }
    if (!d.name.empty()) {
      const int b = measureUiText(d.name);
      // The name is centred under the point, 11 pixels down, in a box 4 pixels wider than the
      // measured text.
      drawTextInRect(d.name, SDL_Rect{s.x - b / 2 - 2, s.y + 11, b + 4, lineHeight}, kLabelColour, 1, true, true);
    }
  }

  // The character, standing or walking, facing the viewer.
  if (paperdolls->characterParts && session) {
    PaperdollParts parts;
    // The full appearance is used only after the session has reported the player's look; until
    // then the parts stay default apart from hair 1 and face 0.
    if (session->ownLookChanged) {
      parts = toPaperdollParts(buildPlayerAppearance());
    } else {
      parts.hair = 1;
      parts.face = 0;
    }
    const int n = paperdolls->characterParts->bodyFrameCount(parts, 2);
    // Frames change every 0.16 s of the animation clock; at 0.5 s with 4 frames, 0.5 / 0.16 =
    // 3.125 gives frame 3.
    const int frame = n < 2 ? 0 : static_cast<int>(map.animClock / 0.16) % n;
    const ActorSprite* sprite =
        compositeForAppearance(parts, 2, frame, parts.weaponCode >= 0 ? 4 : 0, 0, -1, -1);
    if (sprite != nullptr) {
      // The character stands at the marker, placed like the picture: view origin plus centring
      // minus scroll.
      const int px = view.x + c.x - map.scrollX + static_cast<int>(std::lround(map.markerX));
      const int py = view.y + c.y - map.scrollY + static_cast<int>(std::lround(map.markerY));
      // The shadow goes first so the body covers it.
      if (sprite->shadow) renderer->draw(*sprite->shadow, px - sprite->shadowAnchorX, py - sprite->shadowAnchorY);
      if (sprite->texture) renderer->draw(*sprite->texture, px - sprite->anchorX, py - sprite->anchorY);
    }
  }
  // The hint is drawn after the clip is reset, so it is not held inside the view.
  renderer->resetClip();
  drawTextInRect(kHintText, SDL_Rect{18, 670 - lineHeight, 1032, lineHeight}, kHintColour, 0, false, true);
}

bool Application::worldMapDragUnderWay() const { return dragUnderWay(*worldMap); }

void Application::endWorldMapDrags() { endDrags(*worldMap); }

bool Application::worldMapDrawnAt(int x, int y) const { return worldMap->open && insideWorldMapView(x, y); }

std::span<const CounterCopy> Application::worldMapCounterCopies() {
  // Links the session's worldMapCounter to seenCounter, which takeWorldMapRecord compares against
  // it.
  static const CounterCopy kCopies[] = {
      {"worldMapCounter", &net::GameSession::worldMapCounter, "the world map",
       [](Application& a) -> int& { return a.worldMap->seenCounter; }, CopyAtReset::TakeOver},
  };
  return kCopies;
}

}  // namespace tavrin::core
