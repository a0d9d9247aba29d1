// Keeping the item metadata current: the cache file is read once per run,
// the server's list of blobs is asked for once, and every list that arrives
// is compared with what is held; only missing or changed blobs are asked
// for. Blobs are checked (inflation, CRC-32, parse) before they are taken.
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>

#include "client/assets/fnv1a.h"
#include "client/net/item_metadata.h"
#include "client/net/meta_cache.h"

namespace tavrin::net {

class GameSession;

// Largest inflated size of one blob (8 MiB).
inline constexpr std::size_t kMaxInflatedBlob = 8u * 1024u * 1024u;

// The synchronisation state the application keeps beside its ItemMetadata.
struct MetadataSync {
  MetaCache metaCache;            // the blobs as stored in the file
  bool metaCacheLoaded = false;   // the file was read (once per run)
  std::unordered_map<std::string, std::uint32_t, Fnv1aHash> metadataCrcs;  // of the inflated blobs
  int metadataListSeen = 0;       // the session's list counter last compared
  std::set<std::string> metadataRequested;  // asked for, not yet received
  bool metadataSyncStarted = false;  // the list was asked for (once per run)
  bool metadataDirty = false;     // a blob was taken since the last save attempt
  bool metadataUnsaved = false;   // a blob was taken since the last successful save
};

// Reads the cache file once per run and merges every blob that inflates.
void loadItemMetadata(MetadataSync& sync, ItemMetadata& metadata, const std::string& path);

// One step of the synchronisation; call every frame. Returns true when the
// cache file was written in this step.
bool syncItemMetadata(MetadataSync& sync, ItemMetadata& metadata, GameSession& session,
                      const std::string& path);

// Writes the cache file when blobs were taken since it was last written (the
// shutdown save). Returns whether it wrote the file.
bool saveItemMetadataIfChanged(MetadataSync& sync, const std::string& path);

}  // namespace tavrin::net
