// The item metadata: the cache file `Meta.dat` as the first map session
// reads it (every stored blob inflated, checked and merged into the table),
// and an inflated blob as the synchronisation merges it. The first byte
// picks which one the rest of the input is:
//   even  the cache file's bytes, read with loadItemMetadata and then
//         written back and read again, which must give the same entries;
//   odd   an inflated blob, merged into a table that already holds items.
// Every merged item is looked up by its name and its values are read as
// texts and as numbers, as the interface does.
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "client/net/item_metadata.h"
#include "client/net/meta_cache.h"
#include "client/net/metadata_sync.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/support/testserver/world_frames.h"

namespace tavrin::fuzz {

namespace {

using net::ItemMetadata;
using net::ItemMetadataEntry;

using Items = std::vector<std::pair<std::string, std::vector<std::string>>>;

// Every entry is found under its name in any ASCII case, and every value
// reads as a text and as a number.
void useTable(const ItemMetadata& metadata) {
  fuzzCheck(metadata.positions.size() == metadata.entries.size(), "the table's index and entries differ in size");
  std::uint64_t sum = 0;
  for (const ItemMetadataEntry& entry : metadata.entries) {
    fuzzCheck(!entry.name.empty(), "an item without a name was merged");
    fuzzCheck(entry.values.size() <= net::kMaxMetadataValues, "an item holds more values than allowed");
    fuzzCheck(metadata.find(entry.name) == &entry, "an item is not found under its own name");
    std::string upper = entry.name;
    for (char& c : upper) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    fuzzCheck(metadata.find(upper) == &entry, "an item is not found under its name in capitals");
    for (int i = -1; i <= static_cast<int>(entry.values.size()); ++i) {
      sum += entry.property(i).size();
      sum += static_cast<std::uint64_t>(entry.intProperty(i, -1));
    }
  }
  fuzzConsume(sum);
}

void fuzzCacheFile(const std::uint8_t* data, std::size_t size) {
  const std::string path = writeFuzzInput(data, size, "Meta.dat");
  net::MetadataSync sync;
  ItemMetadata metadata;
  net::loadItemMetadata(sync, metadata, path);
  fuzzCheck(sync.metaCacheLoaded, "the cache file was not marked as read");
  fuzzCheck(sync.metaCache.size() <= net::kMaxMetaCacheEntries, "more cache entries than the file may hold");
  fuzzCheck(sync.metadataCrcs.size() <= sync.metaCache.size(), "a checksum is held for a blob not in the cache");
  useTable(metadata);

  // What was read is written back at shutdown and read by the next run.
  const std::string again = fuzzScratchFolder() + "/Meta-again.dat";
  if (!net::saveMetaCache(sync.metaCache, again)) return;
  net::MetaCache reread;
  fuzzCheck(net::loadMetaCache(reread, again), "a cache file the client wrote does not read back");
  fuzzCheck(reread.size() == sync.metaCache.size(), "the rewritten cache file has another entry count");
  for (std::size_t i = 0; i < reread.size(); ++i) {
    fuzzCheck(reread[i].name == sync.metaCache[i].name, "the rewritten cache file changed a name");
    fuzzCheck(reread[i].bytes == sync.metaCache[i].bytes, "the rewritten cache file changed a blob");
  }
}

void fuzzBlob(const std::uint8_t* data, std::size_t size) {
  ItemMetadata metadata;
  const auto known = test::encodeMetadataTable({{"Apple", {"3", "food"}}, {"Iron Sword", {"12", "-4", ""}}});
  fuzzCheck(net::parseMetadataBlob(metadata, known), "the fixture table does not parse");
  const std::span<const std::uint8_t> blob(data, size);
  const std::size_t before = metadata.entries.size();
  const bool merged = net::parseMetadataBlob(metadata, blob);
  if (!merged) fuzzCheck(metadata.entries.size() == before, "a refused blob changed the table");
  useTable(metadata);
  // The same blob again changes no entry count: every name is known now.
  const std::size_t after = metadata.entries.size();
  fuzzCheck(net::parseMetadataBlob(metadata, blob) == merged, "a blob parses once but not twice");
  fuzzCheck(metadata.entries.size() == after, "a blob merged twice added items");
}

std::vector<std::uint8_t> withMode(std::uint8_t mode, const std::vector<std::uint8_t>& bytes) {
  std::vector<std::uint8_t> out{mode};
  out.insert(out.end(), bytes.begin(), bytes.end());
  return out;
}

}  // namespace

int fuzzItemMetadata(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  if (data[0] % 2 == 0) {
    fuzzCacheFile(data + 1, size - 1);
  } else {
    fuzzBlob(data + 1, size - 1);
  }
  return 0;
}

FuzzSeeds itemMetadataSeeds() {
  const Items weapons{{"Iron Sword", {"12", "sword", "-3"}}, {"Wooden Bow", {"7", "bow"}}, {"Dagger", {}}};
  const Items food{{"Apple", {"3", "food", "+5"}}, {"apple", {"4"}}, {"", {"skipped"}}, {"Bread", {""}}};
  const test::MetadataBlobFixture first = test::makeMetadataBlob("weapons", weapons);
  const test::MetadataBlobFixture second = test::makeMetadataBlob("food", food);

  // Cache files as the client writes them: compressed blobs, one that does
  // not inflate, and none at all.
  net::MetaCache cache;
  net::storeMetaCacheEntry(cache, first.name, first.compressed, first.crc);
  net::storeMetaCacheEntry(cache, second.name, second.compressed, second.crc);
  net::storeMetaCacheEntry(cache, "broken", {1, 2, 3, 4}, 0);
  FuzzSeeds seeds;
  for (const net::MetaCache& files : {cache, net::MetaCache{cache[0]}, net::MetaCache{}}) {
    const std::string path = fuzzScratchFolder() + "/seed-Meta.dat";
    fuzzCheck(net::saveMetaCache(files, path), "the seed cache file could not be written");
    std::vector<std::uint8_t> bytes;
    const std::string text = [&] {
      std::FILE* file = std::fopen(path.c_str(), "rb");
      std::string read;
      if (file == nullptr) return read;
      char buffer[4096];
      for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) read.append(buffer, n);
      std::fclose(file);
      return read;
    }();
    bytes.assign(text.begin(), text.end());
    seeds.push_back(withMode(0, bytes));
  }
  // Inflated blobs as the server's tables hold them.
  seeds.push_back(withMode(1, first.inflated));
  seeds.push_back(withMode(1, second.inflated));
  seeds.push_back(withMode(1, test::encodeMetadataTable({{"Shield", std::vector<std::string>(256, "1")}})));
  seeds.push_back(withMode(1, test::encodeMetadataTable({})));
  return seeds;
}

}  // namespace tavrin::fuzz
