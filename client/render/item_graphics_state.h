// The item art: sprites, palette, item table, palette overrides, icons and
// status page symbols.
#pragma once

#include <memory>
#include <vector>

#include "client/assets/dat_archive.h"
#include "client/assets/epf_sprite.h"
#include "client/assets/item_table.h"
#include "client/assets/pal_file.h"
#include "client/render/item_icons.h"

namespace tavrin::core {

struct ItemGraphicsState {
  std::unique_ptr<DatArchive> itemArchive;  // the sprites below are views into it
  std::unique_ptr<EpfSprite> itemSprites;   // frame n: icon n
  std::unique_ptr<PalFile> itemPalette;
  std::vector<ItemTableRecord> itemTable;  // by icon number; empty: no usable table
  bool itemGraphicsFailed = false;
  ItemIconMap itemIcons;
  ItemPaletteOverrides itemPaletteDefaults;
  bool itemPaletteDefaultsLoaded = false;
  std::unique_ptr<EpfSprite> symbolSprites;
  LegendIconMap legendIcons;
};

}  // namespace tavrin::core
