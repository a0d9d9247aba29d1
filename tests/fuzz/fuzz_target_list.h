// The fuzz target table: one line per target,
//   TAVRIN_FUZZ_TARGET(name, fuzz function, seed writer)
// with both functions defined in tests/fuzz/<name>_fuzz.cpp. The name is the
// libFuzzer program's suffix (tavrin_fuzz_<name>), the corpus folder and the
// argument of tools/fuzz. CMake reads the names from this file.
TAVRIN_FUZZ_TARGET(dat_archive, fuzzDatArchive, datArchiveSeeds)
TAVRIN_FUZZ_TARGET(palette_file, fuzzPaletteFile, paletteFileSeeds)
TAVRIN_FUZZ_TARGET(sprite_file, fuzzSpriteFile, spriteFileSeeds)
TAVRIN_FUZZ_TARGET(map_grid, fuzzMapGrid, mapGridSeeds)
TAVRIN_FUZZ_TARGET(palette_table, fuzzPaletteTable, paletteTableSeeds)
TAVRIN_FUZZ_TARGET(object_table, fuzzObjectTable, objectTableSeeds)
TAVRIN_FUZZ_TARGET(inflate, fuzzInflate, inflateSeeds)
TAVRIN_FUZZ_TARGET(asset_pack, fuzzAssetPack, assetPackSeeds)
TAVRIN_FUZZ_TARGET(settings_file, fuzzSettingsFile, settingsFileSeeds)
TAVRIN_FUZZ_TARGET(map_cache_file, fuzzMapCacheFile, mapCacheFileSeeds)
TAVRIN_FUZZ_TARGET(item_metadata, fuzzItemMetadata, itemMetadataSeeds)
TAVRIN_FUZZ_TARGET(login_replies, fuzzLoginReplies, loginRepliesSeeds)
TAVRIN_FUZZ_TARGET(world_stream, fuzzWorldStream, worldStreamSeeds)
TAVRIN_FUZZ_TARGET(update_manifest, fuzzUpdateManifest, updateManifestSeeds)
TAVRIN_FUZZ_TARGET(status_page, fuzzStatusPage, statusPageSeeds)
TAVRIN_FUZZ_TARGET(board_frames, fuzzBoardFrames, boardFramesSeeds)
TAVRIN_FUZZ_TARGET(dialog_frames, fuzzDialogFrames, dialogFramesSeeds)
TAVRIN_FUZZ_TARGET(inventory_frames, fuzzInventoryFrames, inventoryFramesSeeds)
TAVRIN_FUZZ_TARGET(part_descriptions, fuzzPartDescriptions, partDescriptionsSeeds)
