// The memory diagnostics overlay: its figures, refreshed while it is open,
// and its drawing over the game view.
#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include <stdexcept>

#include "client/actors/actors_state.h"
#include "client/actors/paperdoll_state.h"
#include "client/actors/ridings_state.h"
#include "client/assets/asset_pack.h"
#include "client/assets/dat_archive.h"
#include "client/assets/tile_set.h"
#include "client/assets/ui_archive_set.h"
#include "client/audio/music_player.h"
#include "client/audio/sound_effects_state.h"
#include "client/hud/chat_state.h"
#include "client/hud/hud_state.h"
#include "client/hud/login_screens_state.h"
#include "client/net/game_session.h"
#include "client/render/item_graphics_state.h"
#include "client/render/renderer.h"
#include "client/render/text_cache.h"
#include "client/render/text_fitting.h"
#include "client/shell/application.h"
#include "client/shell/memory_overlay_state.h"
#include "client/shell/memory_stats.h"
#include "client/world/map_data_state.h"
#include "client/world/map_scene_state.h"
#include "client/world/minimap_state.h"
#include "client/world/world_effects_state.h"

namespace tavrin::core {
namespace {

// Estimates a hash container's bucket array at eight bytes per bucket. For example, 64 buckets
// count as 512 bytes.
template <typename Map>
std::uint64_t bucketBytes(const Map& map) {
  return static_cast<std::uint64_t>(map.bucket_count()) * 8u;
}

std::uint64_t spriteBytes(const EpfSprite* sprite) {
  // Uses the frame vector's capacity rather than its size, so reserved room is counted too. A null
  // sprite counts as zero.
  return sprite ? sprite->frames.capacity() * sizeof(EpfFrame) : 0;
}

// alen is the length in bytes of the chunk's sample buffer.
std::uint64_t chunkBytes(const Mix_Chunk* chunk) { return chunk ? chunk->alen : 0; }

// The minimap's tile thumbnails and colour tables, and the remembered NPCs.
std::uint64_t minimapEstimate(const Application& app) {
  std::uint64_t bytes = 0;
  // Each thumbnail counts its pixel bytes plus a flat 48 bytes for the entry.
  for (const auto& [tile, thumbnail] : app.minimap->minimapGroundScaled) bytes += thumbnail.pixels.size() + 48;
  for (const auto& [texture, thumbnail] : app.minimap->minimapObjectScaled) bytes += thumbnail.pixels.size() + 48;
  bytes += app.mapScene->groundTileColours.size() * 28 + app.mapScene->objectTileColours.size() * 24;
  // Each map counts 20 bytes, and each NPC counts its name length plus 56. For example, one map
  // with NPCs named with 5 and 7 characters gives 20 + 61 + 63 = 144.
  for (const auto& [map, npcs] : app.minimap->knownNpcs) {
    bytes += 20;
    for (const auto& [id, npc] : npcs) bytes += npc.name.size() + 56;
  }
  return bytes;
}

std::uint64_t mapEstimate(const Application& app) {
  std::uint64_t bytes = 0;
  // The map file counts 16 bytes per cell. For example, a 100 by 80 map counts 128000.
  if (app.mapData->mapFile) bytes += static_cast<std::uint64_t>(app.mapData->mapFile->width) * app.mapData->mapFile->height * 16;
  for (const auto& row : app.mapScene->objectSlices) bytes += 24 + row.size() * 24;
  bytes += app.mapScene->cellTextures.size() * 8;
  bytes += app.mapScene->groundTileTextures.size() * 28 + app.mapScene->objectTileTextures.size() * 44;
  return bytes;
}

std::uint64_t itemIconEstimate(const Application& app) {
  std::uint64_t bytes = spriteBytes(app.itemGraphics->itemSprites.get()) + spriteBytes(app.itemGraphics->symbolSprites.get());
  if (app.itemGraphics->itemArchive) bytes += app.itemGraphics->itemArchive->heapBytes();
  // A loaded palette counts 256 colour entries.
  if (app.itemGraphics->itemPalette) bytes += 256 * sizeof(Rgb);
  bytes += app.itemGraphics->itemTable.size() * 20 + app.itemGraphics->itemIcons.size() * 72 + app.itemGraphics->legendIcons.size() * 24;
  return bytes;
}

std::uint64_t audioEstimate(const Application& app) {
  std::uint64_t bytes = bucketBytes(app.soundEffects->soundCache);
  // An empty slot in the sound cache still counts 20 bytes. A loaded chunk counts its samples plus
  // 44.
  for (const auto& [id, chunk] : app.soundEffects->soundCache) bytes += chunk ? 44 + chunkBytes(chunk) : 20;
  for (const Mix_Chunk* chunk : app.soundEffects->uiSounds) {
    if (chunk) bytes += chunkBytes(chunk) + 24;
  }
  bytes += app.loginScreens->loginMusicBytes.size();
  // The player's estimate is the main thread's own: its mutex, which holds
  // up the audio thread, is not taken for it.
  if (const MusicPlayer* player = app.music->player.get()) bytes += player->memoryEstimate;
  return bytes;
}

std::uint64_t interfaceCacheEstimate(const Application& app) {
  std::uint64_t bytes = app.chat->inventorySnapshot.size() * 60 + app.actors->healthBars.size() * 36 +
                        app.ridings->ghostTextures.size() * 28 + app.actors->labelCache.size() * 116 +
                        app.actors->speechBubbles.size() * 92 + app.worldEffects->effectTextures.size() * 52;
  for (const auto& [key, sprite] : app.paperdolls->characterSprites) bytes += 96 + key.size();
  // Each cache is counted twice over: once per entry (the key length plus a fixed size) and once
  // for its bucket array.
  bytes += bucketBytes(app.paperdolls->characterSprites);
  for (const auto& [key, sprite] : app.actors->actorTextureCache) bytes += 96 + key.size();
  bytes += bucketBytes(app.actors->actorTextureCache);
  for (const auto& [key, cycle] : app.paperdolls->characterCycles) bytes += 56 + key.size();
  bytes += bucketBytes(app.paperdolls->characterCycles);
  // The drawn texts' textures and keys.
  if (app.renderer) bytes += app.renderer->textCache().totalBytes();
  return bytes;
}

void drawMemoryOverlayRow(Renderer& renderer, const resource::Font& font, const std::unique_ptr<resource::Font>& fit,
                          const std::string& label, const std::string& sizeText, int x, int y, Color colour) {
  // A text that cannot be drawn is left out.
  const int w = font.width(sizeText);
  // The label's width budget is 284 when there is no size text, else 276 minus the size text's
  // width. For example, a 40-pixel size text leaves 236 for the label.
  const std::string fitted = fitTextTilde(label, sizeText.empty() ? 284 : 276 - w, fit);
  // The label is skipped only when fitting emptied a non-empty label and the row has no size text.
  if (!(fitted.empty() && !label.empty() && sizeText.empty())) {
    if (const Texture* text = renderer.textSolid(font, fitted, colour)) renderer.draw(*text, x + 8, y);
  }
  if (!sizeText.empty()) {
    if (const Texture* size = renderer.textSolid(font, sizeText, colour)) {
      // The size text is right-aligned so that it ends at x + 292.
      renderer.draw(*size, x + 292 - size->width(), y);
    }
  }
}

}  // namespace

void Application::refreshMemoryStats() {
  // Figures are gathered into a fresh MemoryStats and moved in at the end. Any subsystem that is
  // absent leaves its figure at its default.
  MemoryStats next;
  next.workingSetBytes = platform::workingSetBytes();
  next.privateBytes = platform::privateBytes();
  if (paperdolls->characterParts) next.characterParts = paperdolls->characterParts->estimateMemory();
  if (groundTiles) next.groundTiles = groundTiles->estimateMemory();
  if (objectTiles) next.objectTiles = objectTiles->estimateMemory();
  if (actors->mobRenderer) next.monsters = actors->mobRenderer->estimateMemory();
  if (worldEffects->effects) next.effects = worldEffects->effects->estimateMemory();
  if (uiArchives) next.interfaceArt = uiArchives->estimateMemory();
  if (ridings->ridingsRenderer) next.mounts = ridings->ridingsRenderer->estimateMemory();
  next.assetPackIndex = assets->estimateMemory();
  next.assetPackFileSize = assets->fileSize();
  if (textures) {
    next.textureBytes = textures->totalBytes();
    next.textureCount = textures->count();
    // Texture bytes are split by key prefix. Textures matching no prefix are listed and then
    // grouped separately.
    textures->bytesByPrefix(textureKeyPrefixes(), next.prefixBytes, next.unmatchedTextureBytes, &next.prefixCounts);
    std::vector<TextureSizeEntry> unmatched;
    textures->listUnmatched(textureKeyPrefixes(), unmatched);
    groupTextureBytes(unmatched, next.textureGroups, 6);
  }
  next.minimap = minimapEstimate(*this);
  next.mapAndCaches = mapEstimate(*this);
  next.itemIcons = itemIconEstimate(*this);
  next.audio = audioEstimate(*this);
  next.interfaceCaches = interfaceCacheEstimate(*this);
  // The archive counters are signed atomics. A negative reading is clamped to zero before the
  // unsigned cast, so it cannot wrap to a huge value.
  next.datArchiveMappedBytes = static_cast<std::uint64_t>(std::max<std::int64_t>(0, datArchiveMappedBytes.load()));
  next.datArchiveHeapBytes = static_cast<std::uint64_t>(std::max<std::int64_t>(0, datArchiveHeapBytes.load()));
  next.addressSpace = platform::addressSpaceTotals();
  // The heap summary is carried over rather than gathered here, because only the overlay's H key
  // walks the heap.
  next.heap = memoryOverlay->memoryStats.heap;
  memoryOverlay->memoryStats = std::move(next);
}

void Application::renderMemoryOverlay() {
  if (!memoryOverlay->memoryOverlayOpen || !renderer) return;
  // The font is chosen in order of preference: the pixel font, then the scaled UI font, then the
  // UI font. Nothing is drawn when all are null.
  const std::unique_ptr<resource::Font>& font = pixelFont ? pixelFont : uiFontScaled ? uiFontScaled : uiFont;
  if (!font) return;
  // Each row is the font's height plus two pixels.
  const int h = TTF_FontHeight(font->get()) + 2;

  std::optional<OverlayServerText> serverText;
  // Server text counters are shown only while a session exists; otherwise the optional stays
  // empty.
  if (session) {
    serverText = OverlayServerText{session->serverTextPackets, session->serverTextStaleDrops,
                                   session->serverTextAccepted, session->serverTextRejected,
                                   session->serverTextCounter, session->serverText.size(), hud->noticeLines.size()};
  }
  const std::vector<OverlayRow> rows = memoryOverlayRows(memoryOverlay->memoryStats, allocationSnapshot(), renderer->name(),
                                                         SDL_GetHint(SDL_HINT_RENDER_SCALE_QUALITY), serverText);
  const OverlayLayout layout = memoryOverlayLayout(rows.size(), h);
  // The panel is filled and then outlined at (8, 8), sized by the layout for the row count.
  renderer->fillRect(8, 8, layout.panelWidth, layout.panelHeight, 0xe8100a08u);
  renderer->drawRect(8, 8, layout.panelWidth, layout.panelHeight, 0xffc89678u);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Each row's position comes from the layout and the row index.
    const SDL_Point at = memoryOverlayRowPosition(layout, i, h);
    drawMemoryOverlayRow(*renderer, *font, font, memoryOverlayLabel(rows[i]), memoryOverlaySizeText(rows[i]), at.x,
                         at.y, memoryOverlayRowColour(rows[i].level));
  }
}

}  // namespace tavrin::core
