// The memory diagnostics overlay: its figures, refreshed while it is open,
// and its drawing over the game view.
#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include <stdexcept>

#include "client/assets/dat_archive.h"
#include "client/render/text_fitting.h"
#include "client/shell/application.h"
#include "client/shell/memory_stats.h"

namespace tavrin::core {
namespace {

template <typename Map>
std::uint64_t bucketBytes(const Map& map) {
  return static_cast<std::uint64_t>(map.bucket_count()) * 8u;
}

std::uint64_t spriteBytes(const EpfSprite* sprite) {
  return sprite ? sprite->frames.capacity() * sizeof(EpfFrame) : 0;
}

std::uint64_t chunkBytes(const Mix_Chunk* chunk) { return chunk ? chunk->alen : 0; }

// The minimap's tile thumbnails and colour tables, and the remembered NPCs.
std::uint64_t minimapEstimate(const Application& app) {
  std::uint64_t bytes = 0;
  for (const auto& [tile, thumbnail] : app.minimapGroundScaled) bytes += thumbnail.pixels.size() + 48;
  for (const auto& [texture, thumbnail] : app.minimapObjectScaled) bytes += thumbnail.pixels.size() + 48;
  bytes += app.groundTileColours.size() * 28 + app.objectTileColours.size() * 24;
  for (const auto& [map, npcs] : app.knownNpcs) {
    bytes += 20;
    for (const auto& [id, npc] : npcs) bytes += npc.name.size() + 56;
  }
  return bytes;
}

std::uint64_t mapEstimate(const Application& app) {
  std::uint64_t bytes = 0;
  if (app.mapFile) bytes += static_cast<std::uint64_t>(app.mapFile->width) * app.mapFile->height * 16;
  for (const auto& row : app.objectSlices) bytes += 24 + row.size() * 24;
  bytes += app.cellTextures.size() * 8;
  bytes += app.groundTileTextures.size() * 28 + app.objectTileTextures.size() * 44;
  return bytes;
}

std::uint64_t itemIconEstimate(const Application& app) {
  std::uint64_t bytes = spriteBytes(app.itemSprites.get()) + spriteBytes(app.symbolSprites.get());
  if (app.itemArchive) bytes += app.itemArchive->heapBytes();
  if (app.itemPalette) bytes += 256 * sizeof(Rgb);
  bytes += app.itemTable.size() * 20 + app.itemIcons.size() * 72 + app.legendIcons.size() * 24;
  return bytes;
}

std::uint64_t audioEstimate(const Application& app) {
  std::uint64_t bytes = bucketBytes(app.soundCache);
  for (const auto& [id, chunk] : app.soundCache) bytes += chunk ? 44 + chunkBytes(chunk) : 20;
  for (const Mix_Chunk* chunk : app.uiSounds) {
    if (chunk) bytes += chunkBytes(chunk) + 24;
  }
  bytes += app.loginMusicBytes.size();
  // The player's estimate is the main thread's own: its mutex, which holds
  // up the audio thread, is not taken for it.
  if (const MusicPlayer* player = app.music.player.get()) bytes += player->memoryEstimate;
  return bytes;
}

std::uint64_t interfaceCacheEstimate(const Application& app) {
  std::uint64_t bytes = app.inventorySnapshot.size() * 60 + app.healthBars.size() * 36 +
                        app.ghostTextures.size() * 28 + app.labelCache.size() * 116 +
                        app.speechBubbles.size() * 92 + app.effectTextures.size() * 52;
  for (const auto& [key, sprite] : app.characterSprites) bytes += 96 + key.size();
  bytes += bucketBytes(app.characterSprites);
  for (const auto& [key, sprite] : app.actorTextureCache) bytes += 96 + key.size();
  bytes += bucketBytes(app.actorTextureCache);
  for (const auto& [key, cycle] : app.characterCycles) bytes += 56 + key.size();
  bytes += bucketBytes(app.characterCycles);
  return bytes;
}

void drawMemoryOverlayRow(Renderer& renderer, const resource::Font& font, const std::unique_ptr<resource::Font>& fit,
                          const std::string& label, const std::string& sizeText, int x, int y, Color colour) {
  try {
    int w = 0;
    if (!sizeText.empty()) {
      int h = 0;
      if (TTF_SizeUTF8(font.get(), sizeText.c_str(), &w, &h) != 0) w = 0;
    }
    const std::string fitted = fitTextTilde(label, sizeText.empty() ? 284 : 276 - w, fit);
    if (!(fitted.empty() && !label.empty() && sizeText.empty())) {
      const Texture text = renderer.renderTextSolid(font, fitted, colour);
      renderer.draw(text, x + 8, y);
    }
    if (!sizeText.empty()) {
      const Texture size = renderer.renderTextSolid(font, sizeText, colour);
      renderer.draw(size, x + 292 - size.width(), y);
    }
  } catch (const std::exception&) {
    // A row that cannot be drawn is left out.
  }
}

}  // namespace

void Application::refreshMemoryStats() {
  MemoryStats next;
  next.workingSetBytes = platform::workingSetBytes();
  next.privateBytes = platform::privateBytes();
  if (characterParts) next.characterParts = characterParts->estimateMemory();
  if (groundTiles) next.groundTiles = groundTiles->estimateMemory();
  if (objectTiles) next.objectTiles = objectTiles->estimateMemory();
  if (mobRenderer) next.monsters = mobRenderer->estimateMemory();
  if (effects) next.effects = effects->estimateMemory();
  if (uiArchives) next.interfaceArt = uiArchives->estimateMemory();
  if (ridingsRenderer) next.mounts = ridingsRenderer->estimateMemory();
  next.assetPackIndex = assets.estimateMemory();
  next.assetPackFileSize = assets.fileSize();
  if (textures) {
    next.textureBytes = textures->totalBytes();
    next.textureCount = textures->count();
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
  next.datArchiveMappedBytes = static_cast<std::uint64_t>(std::max<std::int64_t>(0, datArchiveMappedBytes.load()));
  next.datArchiveHeapBytes = static_cast<std::uint64_t>(std::max<std::int64_t>(0, datArchiveHeapBytes.load()));
  next.addressSpace = platform::addressSpaceTotals();
  next.heap = memoryStats.heap;
  memoryStats = std::move(next);
}

void Application::renderMemoryOverlay() {
  if (!memoryOverlayOpen || !renderer) return;
  const std::unique_ptr<resource::Font>& font = pixelFont ? pixelFont : uiFontScaled ? uiFontScaled : uiFont;
  if (!font) return;
  const int h = TTF_FontHeight(font->get()) + 2;

  std::optional<OverlayServerText> serverText;
  if (session) {
    serverText = OverlayServerText{session->serverTextPackets, session->serverTextStaleDrops,
                                   session->serverTextAccepted, session->serverTextRejected,
                                   session->serverTextCounter, session->serverText.size(), noticeLines.size()};
  }
  const std::vector<OverlayRow> rows = memoryOverlayRows(memoryStats, allocationSnapshot(), renderer->name(),
                                                         SDL_GetHint(SDL_HINT_RENDER_SCALE_QUALITY), serverText);
  const OverlayLayout layout = memoryOverlayLayout(rows.size(), h);
  renderer->fillRect(8, 8, layout.panelWidth, layout.panelHeight, 0xe8100a08u);
  renderer->drawRect(8, 8, layout.panelWidth, layout.panelHeight, 0xffc89678u);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const SDL_Point at = memoryOverlayRowPosition(layout, i, h);
    drawMemoryOverlayRow(*renderer, *font, font, memoryOverlayLabel(rows[i]), memoryOverlaySizeText(rows[i]), at.x,
                         at.y, memoryOverlayRowColour(rows[i].level));
  }
}

}  // namespace tavrin::core
