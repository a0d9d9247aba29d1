// Item graphics: the item art of misc.dat, the item table and palette
// overrides, and the item and legend icons built from them on demand.
#include <SDL.h>

#include <exception>
#include <string>
#include <vector>

#include "client/actors/appearance.h"
#include "client/assets/asset_pack.h"
#include "client/assets/pack_loaders.h"
#include "client/render/item_graphics_state.h"
#include "client/render/renderer.h"
#include "client/render/texture_cache.h"
#include "client/shell/application.h"

namespace tavrin::core {
namespace {

// The sprites, table and symbols come from misc.dat. The palette is taken from misc.dat when it is
// there, else from char.dat. The overrides file is read through the asset pack.
constexpr const char* kMiscArchivePath = "assets/data/misc.dat";
constexpr const char* kCharArchivePath = "assets/data/char.dat";
constexpr const char* kItemSpriteName = "ITEM.EPF";
constexpr const char* kItemPaletteName = "ITEM.PAL";
constexpr const char* kItemTableName = "ITEM.TBL";
constexpr const char* kSymbolSpriteName = "SYMBOLS.EPF";
constexpr const char* kOverridesPath = "assets/item_palette_defaults.txt";

// The palette's colours at `step` with the dye applied.
std::vector<Rgb> dyedColours(const PalFile& palettes, int palette, std::size_t step, int dye) {
  const std::vector<Rgb> cycled = palettes.cycledPalette(palette, static_cast<unsigned>(step));
  std::vector<std::uint8_t> packed;
  packed.reserve(cycled.size() * 3);
  for (const Rgb& c : cycled) packed.insert(packed.end(), {c.r, c.g, c.b});
  applyDye(packed, dye);
  std::vector<Rgb> colours(cycled.size());
  for (std::size_t i = 0; i < colours.size(); ++i) colours[i] = Rgb{packed[3 * i], packed[3 * i + 1], packed[3 * i + 2]};
  return colours;
}

}  // namespace

void Application::loadItemGraphics() {
  // Loading runs once: a set failure flag or sprites already loaded return at once, so every
  // lookup may call this first.
  if (itemGraphics->itemGraphicsFailed || itemGraphics->itemSprites) return;
  try {
    auto misc = std::make_unique<DatArchive>(kMiscArchivePath);
    const DatArchive characters(kCharArchivePath);
    // The item frames and an item palette from one of the two archives are both required. Missing
    // either marks loading as failed for good.
    const bool ownPalette = misc->contains(kItemPaletteName);
    if (!misc->contains(kItemSpriteName) || (!ownPalette && !characters.contains(kItemPaletteName))) {
      itemGraphics->itemGraphicsFailed = true;
      return;
    }
    // All parts are built in locals and moved into the state only after every one has succeeded,
    // so a throw never leaves the state half filled.
    auto sprites = std::make_unique<EpfSprite>(misc->entry(kItemSpriteName));
    auto palette = std::make_unique<PalFile>((ownPalette ? *misc : characters).entry(kItemPaletteName));
    std::vector<ItemTableRecord> table;
    if (misc->contains(kItemTableName)) table = parseItemTable(misc->entry(kItemTableName));
    std::unique_ptr<EpfSprite> symbols;
    if (misc->contains(kSymbolSpriteName)) symbols = std::make_unique<EpfSprite>(misc->entry(kSymbolSpriteName));

    // misc.dat is kept alive in the state, because the sprite objects view into it.
    itemGraphics->itemArchive = std::move(misc);
    itemGraphics->itemSprites = std::move(sprites);
    itemGraphics->itemPalette = std::move(palette);
    itemGraphics->itemTable = std::move(table);
    itemGraphics->symbolSprites = std::move(symbols);
  } catch (const std::exception&) {
    // An exception while opening or parsing also marks failure permanently. The members are
    // dropped sprites first and the archive they view last.
    itemGraphics->itemGraphicsFailed = true;
    itemGraphics->symbolSprites.reset();
    itemGraphics->itemSprites.reset();
    itemGraphics->itemPalette.reset();
    itemGraphics->itemTable.clear();
    itemGraphics->itemArchive.reset();
  }
}

void Application::loadItemPaletteDefaults() {
  if (itemGraphics->itemPaletteDefaultsLoaded) return;
  // The flag is set before the read, so a missing or unreadable overrides file is not tried again
  // at later lookups.
  itemGraphics->itemPaletteDefaultsLoaded = true;
  std::vector<std::uint8_t> bytes;
  if (!loadBytes(*assets, kOverridesPath, bytes)) return;
  parseItemPaletteDefaults(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                           itemGraphics->itemPaletteDefaults);
}

ItemIcon* Application::getItemIcon(int icon, int dye) {
  if (icon < 0 || !textures) return nullptr;
  loadItemGraphics();
  if (!itemGraphics->itemSprites || !itemGraphics->itemPalette || itemGraphics->itemPalette->count() == 0) return nullptr;
  if (static_cast<std::size_t>(icon) >= itemGraphics->itemSprites->frames.size()) return nullptr;

  loadItemPaletteDefaults();
  // The palette is chosen from the table and the overrides. The cycling step comes from that
  // palette's period and animationClock. The cache name joins icon, dye and step, so each step of
  // a cycling icon has its own texture.
  const int palette = itemIconPalette(itemGraphics->itemTable, itemGraphics->itemPaletteDefaults, icon, itemGraphics->itemPalette->count());
  const std::size_t step = itemIconStep(itemGraphics->itemPalette->cyclePeriod(palette), animationClock);
  const std::string name = itemIconName(icon, dye, step);

  // try_emplace adds an empty entry on first sight. If building fails, that empty entry stays, so
  // the icon is not rebuilt and later lookups return null.
  const auto [it, added] = itemGraphics->itemIcons.try_emplace(name);
  ItemIcon& entry = it->second;
  if (added) {
    try {
      const int width = itemGraphics->itemSprites->frameWidth(icon);
      const int height = itemGraphics->itemSprites->frameHeight(icon);
      if (width > 0 && height > 0) {
        const std::vector<Rgb> colours = dyedColours(*itemGraphics->itemPalette, palette, step, dye);
        const std::vector<std::uint8_t> pixels = itemGraphics->itemSprites->decodeFrameWithColors(icon, colours);
        if (!pixels.empty()) {
          Texture& texture = textures->create(name, width, height, pixels);
          entry = ItemIcon{&texture, width, height, itemGraphics->itemSprites->frameLeft(icon), itemGraphics->itemSprites->frameTop(icon)};
        }
      }
    } catch (const std::exception&) {
      entry = ItemIcon{};
    }
  }
  return entry.texture ? &entry : nullptr;
}

LegendIcon* Application::getLegendIcon(int index) {
  if (index < 0 || !textures) return nullptr;
  loadItemGraphics();
  // Symbols use the item palette but no dye or cycling, so their cache key is just the index.
  if (!itemGraphics->symbolSprites || !itemGraphics->itemPalette || static_cast<std::size_t>(index) >= itemGraphics->symbolSprites->frames.size()) {
    return nullptr;
  }
  const auto [it, added] = itemGraphics->legendIcons.try_emplace(index);
  LegendIcon& entry = it->second;
  if (added) {
    try {
      const int width = itemGraphics->symbolSprites->frameWidth(index);
      const int height = itemGraphics->symbolSprites->frameHeight(index);
      const std::vector<std::uint8_t> pixels = itemGraphics->symbolSprites->decodeFrame(index, *itemGraphics->itemPalette, 0);
      if (!pixels.empty() && width > 0 && height > 0) {
        Texture& texture = textures->create("legendicon_" + std::to_string(index), width, height, pixels);
        entry = LegendIcon{&texture, width, height};
      }
    } catch (const std::exception&) {
      entry = LegendIcon{};
    }
  }
  return entry.texture ? &entry : nullptr;
}

void Application::drawItemIcon(const SDL_Rect& box, int icon, int dye, double scaleX, double scaleY) {
  if (!renderer || icon < 0) return;
  const ItemIcon* entry = getItemIcon(icon, dye);
  if (entry == nullptr || entry->texture == nullptr || entry->width <= 0 || entry->height <= 0) return;
  const ItemIconPlacement placed = placeItemIcon(box, entry->width, entry->height, scaleX, scaleY);
  // placeItemIcon may crop the icon, so only its source part is copied into the target.
  renderer->copy(*entry->texture, &placed.source, &placed.target);
}

void Application::releaseItemGraphics() {
  // The icon maps are cleared before the sprites and archive go. itemGraphicsFailed is not reset:
  // after a failure the art stays failed, otherwise the next lookup loads everything again and
  // rereads the overrides.
  itemGraphics->itemIcons.clear();
  itemGraphics->legendIcons.clear();
  itemGraphics->symbolSprites.reset();
  itemGraphics->itemSprites.reset();
  itemGraphics->itemPalette.reset();
  itemGraphics->itemTable.clear();
  itemGraphics->itemArchive.reset();
  itemGraphics->itemPaletteDefaults.clear();
  itemGraphics->itemPaletteDefaultsLoaded = false;
}

}  // namespace tavrin::core
