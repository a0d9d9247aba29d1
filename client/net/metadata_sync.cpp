/*
 * Drives the item metadata sync frame by frame. The first connected call loads the cache file and
 * asks the session for the blob list. Later calls compare each new list, noticed by its counter,
 * with the CRCs held and request missing or changed blobs. Arriving blobs are taken only when they
 * inflate, match their CRC and parse. Accepted blobs go into both the ItemMetadata and the cache,
 * and the file is saved once no requests remain pending.
 */
#include "client/net/metadata_sync.h"

#include "client/assets/crc32.h"
#include "client/assets/zlib_codec.h"
#include "client/net/game_session.h"

namespace tavrin::net {

namespace {

// `out` is reused between calls, and the inflated size is capped at kMaxInflatedBlob.
bool inflateBlob(const std::vector<std::uint8_t>& compressed, std::vector<std::uint8_t>& out) {
  return inflateZlib(compressed.data(), compressed.size(), out, kMaxInflatedBlob);
}

// The unsaved flag clears only on success, so saveItemMetadataIfChanged retries after a failed
// save.
bool save(MetadataSync& sync, const std::string& path) {
  if (!saveMetaCache(sync.metaCache, path)) return false;
  sync.metadataUnsaved = false;
  return true;
}

}  // namespace

void loadItemMetadata(MetadataSync& sync, ItemMetadata& metadata, const std::string& path) {
  // The flag is set before reading, so a missing or bad file is not read again in this run.
  if (sync.metaCacheLoaded) return;
  sync.metaCacheLoaded = true;
  if (!loadMetaCache(sync.metaCache, path)) return;
  std::vector<std::uint8_t> inflated;
  for (const MetaCacheEntry& entry : sync.metaCache) {
    // An entry that does not inflate stays in the cache but counts as not held.
    if (!inflateBlob(entry.bytes, inflated)) continue;
    // The CRC is of the inflated data, the same value the server list carries, so a held blob
    // needs no request. The parse result is not checked here.
    sync.metadataCrcs[entry.name] = crc32(inflated.data(), inflated.size());
    parseMetadataBlob(metadata, inflated);
  }
}

bool syncItemMetadata(MetadataSync& sync, ItemMetadata& metadata, GameSession& session,
                      const std::string& path) {
  // While disconnected, the started flag stays false, so the start runs on the first connected
  // call.
  if (!session.connected) return false;
  if (!sync.metadataSyncStarted) {
    sync.metadataSyncStarted = true;
    loadItemMetadata(sync, metadata, path);
    session.requestMetadataList();
    // The list arrives in later frames, so this first step always returns false.
    return false;
  }

  // The session bumps the counter when a list arrives, so each list is compared once.
  if (session.metadataListCounter != sync.metadataListSeen) {
    sync.metadataListSeen = session.metadataListCounter;
    // Requests still open when a new list arrives are taken as lost: their
    // names are asked for again below when the list still names them.
    sync.metadataRequested.clear();
    for (const MetadataListEntry& listed : session.metadataList) {
      // No more requests than the session can hold answers for at once.
      if (sync.metadataRequested.size() >= GameSession::kMaxPendingBlobs) break;
      const auto held = sync.metadataCrcs.find(listed.name);
      if (held != sync.metadataCrcs.end() && held->second == listed.crc) continue;
      // A name listed twice is requested only once.
      if (sync.metadataRequested.count(listed.name) != 0) continue;
      // A refused request is not recorded, so the next list tries that name again.
      if (session.requestMetadataBlob(listed.name)) sync.metadataRequested.insert(listed.name);
    }
  }

  std::vector<std::uint8_t> inflated;
  for (const MetadataBlob& blob : session.takeMetadataBlobs()) {
    // The name is cleared even when the blob fails its checks, so a bad blob does not hold back
    // the save. It is not requested again until a new list arrives.
    sync.metadataRequested.erase(blob.name);
    if (!inflateBlob(blob.data, inflated)) continue;
    if (crc32(inflated.data(), inflated.size()) != blob.crc) continue;
    if (!parseMetadataBlob(metadata, inflated)) continue;
    storeMetaCacheEntry(sync.metaCache, blob.name, blob.data, blob.crc);
    sync.metadataCrcs[blob.name] = blob.crc;
    sync.metadataDirty = true;
    sync.metadataUnsaved = true;
  }

  // Saving waits until every request is answered, so a burst of blobs writes the file only once.
  if (sync.metadataDirty && sync.metadataRequested.empty()) {
    sync.metadataDirty = false;
    return save(sync, path);
  }
  return false;
}

bool saveItemMetadataIfChanged(MetadataSync& sync, const std::string& path) {
  if (!sync.metadataUnsaved) return false;
  return save(sync, path);
}

}  // namespace tavrin::net
