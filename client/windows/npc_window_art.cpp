/*
 * Loads the NPC dialog plates and button art once, and finds the texture for a dialog portrait. A
 * record's portrait number carries its kind in its top range: portraitFromRecord reads that kind,
 * and npcPortraitTexture strips it before looking up an item icon or a creature frame. Without a
 * usable sprite, the portrait falls back to the speaking NPC's own sprite and dye. Creature frames
 * are rendered once per sprite and colour, then cached.
 */
#include "client/windows/npc_window_art.h"

#include <cstdio>
#include <exception>

#include "client/actors/actors_state.h"
#include "client/net/game_session.h"
#include "client/render/item_icons.h"
#include "client/render/texture_cache.h"
#include "client/shell/application.h"
#include "client/windows/npc_dialog.h"
#include "client/windows/window_art_state.h"
#include "client/windows/window_kit.h"

namespace tavrin::core {
namespace {

constexpr const char* kPlateKeys[4] = {"npcdlg_say", "npcdlg_menu", "npcdlg_input", "npcdlg_amount"};
constexpr int kPlateKinds[4] = {kDialogSay, kDialogMenu, kDialogTextInput, kDialogAmount};

// The creature frame of a portrait, made once per sprite and colour.
Texture* creaturePortrait(Application& app, int sprite, int colour) {
  app.ensureMobRenderer();
  if (!app.actors->mobRenderer || !app.textures) return nullptr;
  char key[48];
  std::snprintf(key, sizeof key, "npcportrait_%d_%d", sprite, colour);
  // A null texture is cached too, so a sprite that failed or threw is not rendered again.
  auto found = app.npcArt->portraitCache.find(key);
  if (found != app.npcArt->portraitCache.end()) return found->second;
  Texture* texture = nullptr;
  try {
    const SpriteFrame frame = app.actors->mobRenderer->renderFrame(sprite, 3, 0, colour);
    if (frame.valid && frame.width >= 1 && frame.height >= 1) {
      texture = &app.textures->create(key, frame.width, frame.height, frame.pixels);
    }
  } catch (const std::exception&) {
    texture = nullptr;
  }
  app.npcArt->portraitCache[key] = texture;
  return texture;
}

}  // namespace

// Example: 0xC005 gives kind 2 and 0x8010 gives kind 1, and sprite keeps the full value including
// its offset.
void portraitFromRecord(std::uint16_t portrait, std::uint8_t& kind, std::uint16_t& sprite) {
  sprite = portrait;
  if (portrait >= 0xC000) {
    kind = 2;
  } else if (portrait >= 0x8000) {
    kind = 1;
  } else {
    kind = 0;
  }
}

Texture* npcPortraitTexture(Application& app, std::uint8_t kind, std::uint16_t sprite, std::uint8_t colour,
                            std::uint32_t npcId) {
  int s = sprite;
  int c = colour;
  int k = kind;
  if (k == 2 && s >= 0xC000) s -= 0xC000;
  if (k == 1 && s >= 0x8000) s -= 0x8000;
  // Kind 0, or a sprite of 0 after stripping, falls back to the NPC's entity, whose sprite and dye
  // are drawn as a creature unless that entity's kind is 3.
  if (k == 0 || s < 1) {
    k = 0;
    s = 0;
    if (npcId != 0 && app.session) {
      auto it = app.session->entities.find(npcId);
      if (it != app.session->entities.end() && it->second.kind != 3) {
        k = 1;
        s = it->second.sprite;
        c = it->second.spriteDye;
      }
    }
  }
  if (s < 1) return nullptr;
  if (k == 2) {
    ItemIcon* icon = app.getItemIcon(s, c);
    return icon ? icon->texture : nullptr;
  }
  return creaturePortrait(app, s, c);
}

void loadNpcWindowArt(Application& app) {
  NpcWindowArt& art = *app.npcArt;
  if (art.loaded) return;
  // loaded is set before anything is loaded, so a failure is not retried on later calls.
  art.loaded = true;
  if (!ensureUiArchives(app)) {
    art.npcArtFailed = true;
    return;
  }
  // The plates are stored in npcDialogPlateIndex order: say, menu, text input, amount.
  for (int i = 0; i < 4; ++i) {
    const NpcDialogLayout& l = npcDialogLayout(kPlateKinds[i]);
    art.dialogPlates[static_cast<std::size_t>(i)] = loadUiFrameTexture(app, kPlateKeys[i], l.sprite, 0, l.palette);
  }
  for (int k = 0; k < kNpcButtonKinds; ++k) app.windowArt->npcButtonArt[static_cast<std::size_t>(k)] = loadNpcButtonArt(app, k);
  // Only the say, menu and text-input plates decide npcArtFailed.
  if (!art.dialogPlates[0] || !art.dialogPlates[1] || !art.dialogPlates[2]) art.npcArtFailed = true;
}

}  // namespace tavrin::core
