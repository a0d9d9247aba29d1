/*
 * Tests the per-map cache files, named from a 16-bit map id. writeMapCacheFile stores a serialized
 * map behind an eight-byte header of magic and version. Its payload is masked zlib ("TVM2") or,
 * when compression does not shrink it, masked raw bytes ("TVM1"). readMapCacheFile returns the
 * payload bytes for an expected width and height, with the expected map size as the inflate cap.
 * loadMapCache and parseCachedMap make a MapFile only from bytes that are a map of exactly that
 * size. Writes go through a ".tmp" file beside the target, and saveMapCache, updateMapAutosave and
 * storeMapTransfer build on the writer.
 */
#include "client/world/map_cache_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "client/assets/zlib_codec.h"
#include "config/build_settings.h"
#include "tests/support/temp_dir.h"
#include "tests/support/world/map_cache_fixtures.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;
using test::makeMapBytes;
using test::makeMapCacheFile;
using test::readBinaryFile;
using test::writeBinaryFile;
using Bytes = std::vector<std::uint8_t>;

// Every payload byte after the eight-byte header is XORed with this byte, while the magic and
// version stay plain, as unmasked below assumes.
constexpr std::uint8_t kMask = config::kFileMaskByte;

// Copies bytes [from, from + n) into a string so header fields can be compared with text literals.
std::string str(const Bytes& b, std::size_t from, std::size_t n) {
  return std::string(b.begin() + static_cast<std::ptrdiff_t>(from),
                     b.begin() + static_cast<std::ptrdiff_t>(from + n));
}

// Undoes the masking by dropping the four magic and four version bytes and XORing each remaining
// byte with kMask.
Bytes unmasked(const Bytes& file) {
  Bytes out(file.begin() + 8, file.end());
  for (auto& b : out) b = static_cast<std::uint8_t>(b ^ kMask);
  return out;
}

// Each test gets its own temporary folder, so files written by one test never reach another.
class MapCacheTest : public ::testing::Test {
 protected:
  std::string folder() const { return (dir_.path() / "maps").string(); }
  std::string file(int id) const { return mapCacheFilePath(folder(), static_cast<std::uint16_t>(id)); }
  // Writes the given bytes straight to the cache file of an id, bypassing writeMapCacheFile, so
  // hand-built or damaged files can be planted.
  void put(int id, const Bytes& bytes) {
    fs::create_directories(folder());
    writeBinaryFile(file(id), bytes);
  }
  // True when the maps folder holds nothing but .tvm files, that is, no ".tmp" file was left
  // behind by a write.
  bool onlyCacheFilesLeft() const {
    for (const auto& e : fs::directory_iterator(folder())) {
      if (e.path().extension() != ".tvm") return false;
    }
    return true;
  }

  test::TempDir dir_;
};

// --- Names and sizes --------------------------------------------------------

TEST(MapCacheNames, FileNameIsTheSixDigitUnsignedId) {
  // The id is zero-padded to six digits after "TV", so even 65535 keeps a fixed-width name, and
  // the folder is joined with '/'.
  EXPECT_EQ(mapCacheFilePath("maps", 7), "maps/TV000007.tvm");
  EXPECT_EQ(mapCacheFilePath("maps", 0), "maps/TV000000.tvm");
  EXPECT_EQ(mapCacheFilePath("maps", 65535), "maps/TV065535.tvm");
  EXPECT_EQ(mapCacheFilePath(kMapCacheFolder, 123), "maps/TV000123.tvm");
}

TEST(MapCacheNames, MapByteSizeIsExactInSixtyFourBits) {
  // Four header bytes plus six per cell: 100 x 100 gives 4 + 60000 = 60004, and 65535 x 65535
  // gives 25 769 017 354, which needs more than 32 bits.
  EXPECT_EQ(mapByteSize(0, 0), 4u);
  EXPECT_EQ(mapByteSize(100, 100), 60004u);
  EXPECT_EQ(mapByteSize(1024, 1024), 0x600004u);
  EXPECT_EQ(mapByteSize(65535, 65535), 25769017354ull);
}

// --- Round trips ------------------------------------------------------------

TEST_F(MapCacheTest, CompressibleMapIsWrittenAsZlibAndReadsBackByteExact) {
  const Bytes map = makeMapBytes(64, 40, 3);
  ASSERT_TRUE(writeMapCacheFile(folder(), 7, map));
  ASSERT_TRUE(fs::exists(dir_.path() / "maps" / "TV000007.tvm"));

  const Bytes raw = readBinaryFile(file(7));
  EXPECT_EQ(str(raw, 0, 4), "TVM2");
  EXPECT_EQ(str(raw, 4, 4), std::string(4, '\0'));
  // The payload, less its eight-byte header, must be smaller than the map, showing that the
  // compressed form was kept.
  EXPECT_LT(raw.size() - 8, map.size());
  Bytes inflated;
  ASSERT_TRUE(inflateZlib(unmasked(raw).data(), raw.size() - 8, inflated, map.size()))
      << "the payload is the masked zlib form";
  EXPECT_EQ(inflated, map);

  // The raw read and the parsed MapFile must both give back the written bytes exactly.
  EXPECT_EQ(readMapCacheFile(folder(), 7, 64, 40), map);
  const auto loaded = loadMapCache(folder(), 7, 64, 40);
  ASSERT_TRUE(loaded.has_value());
  EXPECT_EQ(loaded->width, 64);
  EXPECT_EQ(loaded->height, 40);
  EXPECT_EQ(loaded->serialize(), map);
  EXPECT_TRUE(onlyCacheFilesLeft());
}

TEST_F(MapCacheTest, MapsThatDoNotShrinkAreStoredRawAndMasked) {
  // A 1 x 1 map is too small to gain from compression; a noisy map loses.
  for (const Bytes& map : {makeMapBytes(1, 1, 9), makeMapBytes(30, 20, 5, true)}) {
    ASSERT_TRUE(writeMapCacheFile(folder(), 42, map));
    const Bytes raw = readBinaryFile(file(42));
    // The expected file is magic TVM1, version 0 and the map bytes masked, with no compression.
    EXPECT_EQ(raw, makeMapCacheFile("TVM1", 0, map, kMask));
    // Bytes 1 and 3 are the low bytes of the big-endian 16-bit width and height in the map header,
    // which is enough for maps this small.
    EXPECT_EQ(readMapCacheFile(folder(), 42, map[1], map[3]), map);
  }
}

TEST_F(MapCacheTest, MapsAboveTheOldFixedCapReadBack) {
  // 1025 x 1024 cells: 6 297 604 bytes, past 4 + 6 * 1024 * 1024.
  const Bytes map = makeMapBytes(1025, 1024, 1);
  ASSERT_GT(map.size(), 0x600004u);
  ASSERT_TRUE(writeMapCacheFile(folder(), 9, map));
  EXPECT_EQ(str(readBinaryFile(file(9)), 0, 4), "TVM2");
  EXPECT_EQ(readMapCacheFile(folder(), 9, 1025, 1024), map);

  // The cap is the size of the map asked for: a smaller one refuses it.
  EXPECT_TRUE(readMapCacheFile(folder(), 9, 1024, 1024).empty());
}

TEST_F(MapCacheTest, InflateCapIsTheExpectedMapSizeExactly) {
  // A stream of exactly the map's size reads; one byte more does not.
  const Bytes map = makeMapBytes(10, 10, 2);
  Bytes packed;
  deflateZlib(map.data(), map.size(), packed);
  put(1, makeMapCacheFile("TVM2", 0, packed, kMask));
  EXPECT_EQ(readMapCacheFile(folder(), 1, 10, 10), map);

  Bytes longer = map;
  longer.push_back(0);
  // The longer stream inflates to 605 bytes, one past 4 + 10 * 10 * 6 = 604, so the read fails
  // instead of returning a truncated map.
  deflateZlib(longer.data(), longer.size(), packed);
  put(2, makeMapCacheFile("TVM2", 0, packed, kMask));
  EXPECT_TRUE(readMapCacheFile(folder(), 2, 10, 10).empty());
}

TEST_F(MapCacheTest, StreamsOfOtherEncodersAreRead) {
  const Bytes map = makeMapBytes(200, 120, 4);  // > 65535 bytes: several stored blocks
  // zlibStored builds a stream of uncompressed stored deflate blocks; 200 x 120 gives 144 004
  // bytes, more than two 65535-byte blocks.
  put(3, makeMapCacheFile("TVM2", 0, test::zlibStored(map), kMask));
  EXPECT_EQ(readMapCacheFile(folder(), 3, 200, 120), map);
}

TEST_F(MapCacheTest, VersionValueDoesNotMatter) {
  const Bytes map = makeMapBytes(12, 8, 6);
  Bytes packed;
  deflateZlib(map.data(), map.size(), packed);
  // The version field is skipped on reading, for the raw form and the zlib form alike.
  for (std::uint32_t version : {0u, 1u, 0xDEADBEEFu, 0xFFFFFFFFu}) {
    put(5, makeMapCacheFile("TVM1", version, map, kMask));
    EXPECT_EQ(readMapCacheFile(folder(), 5, 12, 8), map) << version;
    put(5, makeMapCacheFile("TVM2", version, packed, kMask));
    EXPECT_EQ(readMapCacheFile(folder(), 5, 12, 8), map) << version;
  }
}

// The raw read returns only mapByteSize bytes, here 580 for 12 x 8, and drops the 5000 trailing
// bytes.
TEST_F(MapCacheTest, RawPayloadIsReadOnlyUpToTheMap) {
  const Bytes map = makeMapBytes(12, 8, 6);
  Bytes withTail = map;
  withTail.insert(withTail.end(), 5000, 0xEE);
  put(5, makeMapCacheFile("TVM1", 77, withTail, kMask));
  EXPECT_EQ(readMapCacheFile(folder(), 5, 12, 8), map);
  const auto loaded = loadMapCache(folder(), 5, 12, 8);
  ASSERT_TRUE(loaded.has_value());
  EXPECT_EQ(loaded->serialize(), map);
}

// The int id is converted to 16 bits, so 70000 - 65536 = 4464 names the same file, and -1 becomes
// 65535.
TEST_F(MapCacheTest, MapIdIsTakenAsSixteenBits) {
  const Bytes map = makeMapBytes(3, 3, 1);
  ASSERT_TRUE(writeMapCacheFile(folder(), 4464, map));
  EXPECT_EQ(readMapCacheFile(folder(), 70000, 3, 3), map);  // 70000 mod 65536
  ASSERT_TRUE(writeMapCacheFile(folder(), 65535, map));
  EXPECT_EQ(readMapCacheFile(folder(), -1, 3, 3), map);
}

// --- Replacing files ---------------------------------------------------------

TEST_F(MapCacheTest, RewriteReplacesTheOldFileWhole) {
  const Bytes first = makeMapBytes(64, 40, 3);
  const Bytes second = makeMapBytes(5, 5, 8, true);
  ASSERT_TRUE(writeMapCacheFile(folder(), 7, first));
  ASSERT_TRUE(writeMapCacheFile(folder(), 7, second));
  EXPECT_EQ(readMapCacheFile(folder(), 7, 5, 5), second);
  // Reading as 64 x 40 returns no more than the small second map's bytes, so nothing of the first
  // file survives the rewrite.
  EXPECT_TRUE(readMapCacheFile(folder(), 7, 64, 40).size() < first.size());
  EXPECT_TRUE(onlyCacheFilesLeft());
}

TEST_F(MapCacheTest, FailedWriteLeavesTheOldFileUntouched) {
  const Bytes old = makeMapBytes(64, 40, 3);
  ASSERT_TRUE(writeMapCacheFile(folder(), 7, old));
  const Bytes before = readBinaryFile(file(7));
  // A folder in the way of the temporary file makes the write fail.
  fs::create_directory(file(7) + ".tmp");
  // The write reports failure, and the earlier file keeps both its bytes and its readable map.
  EXPECT_FALSE(writeMapCacheFile(folder(), 7, makeMapBytes(10, 10, 1)));
  EXPECT_EQ(readBinaryFile(file(7)), before);
  EXPECT_EQ(readMapCacheFile(folder(), 7, 64, 40), old);
}

TEST_F(MapCacheTest, WriteCreatesNestedFoldersAndFailsSilentlyWhenItCannot) {
  const std::string nested = (dir_.path() / "a" / "b" / "maps").string();
  // Missing parent folders on the way to the cache folder are created by the write.
  EXPECT_TRUE(writeMapCacheFile(nested, 1, makeMapBytes(2, 2, 0)));
  EXPECT_EQ(readMapCacheFile(nested, 1, 2, 2), makeMapBytes(2, 2, 0));

  // A plain file where the folder should be makes folder creation fail, and the write returns
  // false without throwing.
  writeBinaryFile((dir_.path() / "blocker").string(), {1, 2, 3});
  EXPECT_FALSE(writeMapCacheFile((dir_.path() / "blocker").string(), 1, makeMapBytes(2, 2, 0)));
}

// --- Damaged and hostile files ---------------------------------------------------

TEST_F(MapCacheTest, DamagedFilesReadAsNoCache) {
  // 20 x 10 cells make 4 + 200 * 6 = 1204 bytes, which is also the inflate cap of every read
  // below.
  const Bytes map = makeMapBytes(20, 10, 5);
  Bytes packed;
  deflateZlib(map.data(), map.size(), packed);
  const Bytes goodZ = makeMapCacheFile("TVM2", 0, packed, kMask);
  const Bytes goodRaw = makeMapCacheFile("TVM1", 0, map, kMask);

  // Both helpers take the file by value, so each case damages its own copy of the good file.
  auto cut = [](Bytes b, std::size_t n) {
    b.resize(n);
    return b;
  };
  auto flip = [](Bytes b, std::size_t at) {
    b[at] ^= 0x40;
    return b;
  };
  Bytes badHeader = packed;
  badHeader[1] ^= 0x01;  // fails the divisibility check
  Bytes withDictionary = {0x78, 0xBB};  // preset dictionary flag
  withDictionary.insert(withDictionary.end(), packed.begin() + 2, packed.end());
  Bytes badAdler = packed;
  // The last four bytes of a zlib stream hold its Adler-32 checksum, so only the checksum is
  // broken here.
  badAdler.back() ^= 0xFF;
  Bytes bigGarbage(300, 0xA5);

  struct Case {
    const char* what;
    Bytes file;
    bool readsEmpty;  // else the bytes come back but are no usable map
  };
  // A zlib payload that is wrong in any way cannot be inflated and checked, so it reads empty. A
  // raw payload comes back as stored, so a wrong mask or size is only caught when the bytes are
  // parsed.
  const std::vector<Case> cases = {
      {"empty file", {}, true},
      {"seven bytes", cut(goodRaw, 7), true},
      {"header only, raw", cut(goodRaw, 8), true},
      {"header only, zlib", cut(goodZ, 8), true},
      {"wrong magic", makeMapCacheFile("TVM3", 0, map, kMask), true},
      {"lower-case magic", makeMapCacheFile("tvm1", 0, map, kMask), true},
      {"foreign file", makeMapCacheFile("PK\x03\x04", 0, map, kMask), true},
      {"truncated stream", cut(goodZ, goodZ.size() / 2), true},
      {"stream minus its last byte", cut(goodZ, goodZ.size() - 1), true},
      {"corrupt stream body", flip(goodZ, 8 + packed.size() / 2), true},
      {"bad zlib header", makeMapCacheFile("TVM2", 0, badHeader, kMask), true},
      {"preset dictionary", makeMapCacheFile("TVM2", 0, withDictionary, kMask), true},
      {"wrong Adler-32", makeMapCacheFile("TVM2", 0, badAdler, kMask), true},
      {"zlib payload of garbage", makeMapCacheFile("TVM2", 0, bigGarbage, kMask), true},
      {"zlib, unmasked", makeMapCacheFile("TVM2", 0, packed, 0x00), true},
      {"zlib, other mask", makeMapCacheFile("TVM2", 0, packed, kMask ^ 0x81), true},
      {"raw, unmasked", makeMapCacheFile("TVM1", 0, map, 0x00), false},
      {"raw, other mask", makeMapCacheFile("TVM1", 0, map, kMask ^ 0x81), false},
      {"raw, truncated map", cut(goodRaw, goodRaw.size() - 1), false},
      {"raw, three map bytes", cut(goodRaw, 11), false},
      {"raw, other size", makeMapCacheFile("TVM1", 0, makeMapBytes(10, 20, 5), kMask), false},
  };
  // Every case must end without a MapFile, whether the read itself returned bytes or not.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    put(7, c.file);
    const Bytes read = readMapCacheFile(folder(), 7, 20, 10);
    EXPECT_EQ(read.empty(), c.readsEmpty);
    EXPECT_FALSE(loadMapCache(folder(), 7, 20, 10).has_value());
  }
}

TEST_F(MapCacheTest, MissingFileAndImpossibleSizesReadAsNoCache) {
  EXPECT_TRUE(readMapCacheFile(folder(), 7, 20, 10).empty());
  EXPECT_FALSE(loadMapCache(folder(), 7, 20, 10).has_value());

  ASSERT_TRUE(writeMapCacheFile(folder(), 7, makeMapBytes(20, 10, 1)));
  // Widths and heights outside 1..65535 are refused even though a valid file for the id exists.
  for (auto [w, h] : {std::pair{0, 10}, {20, 0}, {-1, 10}, {65536, 10}, {20, 70000}}) {
    EXPECT_TRUE(readMapCacheFile(folder(), 7, w, h).empty()) << w << "x" << h;
    EXPECT_FALSE(loadMapCache(folder(), 7, w, h).has_value()) << w << "x" << h;
  }
}

TEST_F(MapCacheTest, MapOfAnotherSizeIsNotUsed) {
  // A zlib file of a smaller map inflates within the cap but is not the map
  // the server announced.
  ASSERT_TRUE(writeMapCacheFile(folder(), 7, makeMapBytes(16, 8, 1)));
  // 16 x 8 inflates to 772 bytes, under the 1204-byte cap of 20 x 10, so bytes come back; only
  // parsing rejects the size.
  EXPECT_FALSE(readMapCacheFile(folder(), 7, 20, 10).empty());
  EXPECT_FALSE(loadMapCache(folder(), 7, 20, 10).has_value());
  EXPECT_TRUE(loadMapCache(folder(), 7, 16, 8).has_value());
}

TEST_F(MapCacheTest, HostileSizesAllocateNothingBig) {
  // A raw file whose map header claims the largest map, with a few bytes.
  Bytes claim = {0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3, 4, 5, 6};
  put(7, makeMapCacheFile("TVM1", 0, claim, kMask));
  // The header claims 65535 x 65535, yet the raw read returns just the ten bytes the file holds,
  // and parsing refuses them.
  EXPECT_EQ(readMapCacheFile(folder(), 7, 65535, 65535), claim);
  EXPECT_FALSE(loadMapCache(folder(), 7, 65535, 65535).has_value());

  // A small zlib payload that inflates far past the map it claims to be.
  const Bytes zeros(70000, 0);
  Bytes bomb;
  deflateZlib(zeros.data(), zeros.size(), bomb);
  ASSERT_LT(bomb.size(), 2000u);
  put(8, makeMapCacheFile("TVM2", 0, bomb, kMask));
  // 70000 zeros pack into under 2000 bytes but exceed the 60004-byte cap of a 100 x 100 map, so
  // the read is empty.
  EXPECT_TRUE(readMapCacheFile(folder(), 8, 100, 100).empty());

  // A zlib payload far larger than any encoding of the map is not read.
  const Bytes map = makeMapBytes(4, 4, 1);
  Bytes padded = test::zlibStored(map);
  // The filler goes before the four trailing Adler-32 bytes, making the payload far larger than
  // the 100-byte map it carries.
  padded.insert(padded.end() - 4, 4096, 0);  // ignored filler before the trailer
  put(9, makeMapCacheFile("TVM2", 0, padded, kMask));
  EXPECT_TRUE(readMapCacheFile(folder(), 9, 4, 4).empty());
}

TEST_F(MapCacheTest, RandomlyDamagedFilesNeverCrash) {
  const Bytes map = makeMapBytes(24, 16, 11);
  Bytes packed;
  deflateZlib(map.data(), map.size(), packed);
  const Bytes good = makeMapCacheFile("TVM2", 0, packed, kMask);
  // A fixed seed makes the 300 damaged files the same on every run, so a failure can be repeated.
  std::mt19937 rng(12345);
  for (int i = 0; i < 300; ++i) {
    Bytes f = good;
    const int edits = 1 + static_cast<int>(rng() % 4);
    for (int e = 0; e < edits; ++e) {
      // Edits fall only in the payload, past the eight header bytes, so the magic stays TVM2 and
      // the inflate path is exercised.
      const std::size_t at = 8 + rng() % (f.size() - 8);
      f[at] = static_cast<std::uint8_t>(rng());
    }
    // About one file in three is also cut to a random payload length, possibly to none.
    if (rng() % 3 == 0) f.resize(8 + rng() % (f.size() - 8));
    put(7, f);
    const Bytes read = readMapCacheFile(folder(), 7, 24, 16);
    // The inflate cap keeps any read within the 24 x 16 map's 2308 bytes, whatever the damage.
    EXPECT_LE(read.size(), map.size());
    const auto loaded = loadMapCache(folder(), 7, 24, 16);
    if (loaded) {
      // A map that does load always has exactly 24 x 16 cells.
      EXPECT_EQ(loaded->cells.size(), 24u * 16u);
    }
  }
}

// --- Saving the current map -------------------------------------------------------

TEST_F(MapCacheTest, SaveWritesTheCurrentMapAndClearsTheFlag) {
  MapFile map = MapFile::createEmpty(30, 20);
  map.setCell(3, 4, 512, 1, 77);
  // The last cell gets the largest 16-bit values, so the round trip is checked at the edge of the
  // map and of the value range.
  map.setCell(29, 19, 65535, 65535, 65535);
  bool changed = true;
  // A successful save clears the changed flag, so the map is not saved again until it changes.
  EXPECT_TRUE(saveMapCache(folder(), &map, 7, changed));
  EXPECT_FALSE(changed);
  const auto loaded = loadMapCache(folder(), 7, 30, 20);
  ASSERT_TRUE(loaded.has_value());
  EXPECT_EQ(loaded->serialize(), map.serialize());
  EXPECT_EQ(loaded->at(3, 4).object, 77);
  EXPECT_FALSE(loaded->at(3, 4).walkable);
}

TEST_F(MapCacheTest, SaveWithoutMapOrIdWritesNothing) {
  MapFile map = MapFile::createEmpty(3, 3);
  bool changed = true;
  // A negative id or a null map writes nothing, still clears the flag, and creates no folder.
  EXPECT_FALSE(saveMapCache(folder(), &map, -1, changed));
  EXPECT_FALSE(changed);
  changed = true;
  EXPECT_FALSE(saveMapCache(folder(), nullptr, 7, changed));
  EXPECT_FALSE(changed);
  EXPECT_FALSE(fs::exists(folder()));
}

TEST_F(MapCacheTest, AutosaveRunsAfterFifteenSecondsOfChangesWhileConnected) {
  MapFile map = MapFile::createEmpty(4, 4);
  bool changed = true;
  double timer = 0;

  EXPECT_FALSE(updateMapAutosave(folder(), &map, 7, changed, timer, 10.0, false));
  EXPECT_EQ(timer, 0.0) << "not connected: the timer stands";
  EXPECT_FALSE(updateMapAutosave(folder(), nullptr, 7, changed, timer, 10.0, true));
  EXPECT_EQ(timer, 0.0) << "no map: the timer stands";

  // The timer grows only while changed and connected: 10 + 4.5 = 14.5 is still below 15, so no
  // file exists yet.
  EXPECT_FALSE(updateMapAutosave(folder(), &map, 7, changed, timer, 10.0, true));
  EXPECT_FALSE(updateMapAutosave(folder(), &map, 7, changed, timer, 4.5, true));
  EXPECT_EQ(timer, 14.5);
  EXPECT_FALSE(fs::exists(file(7)));
  // The next 0.5 brings the timer to 15.0; the save runs, and both the timer and the flag are
  // reset.
  EXPECT_TRUE(updateMapAutosave(folder(), &map, 7, changed, timer, 0.5, true));
  EXPECT_EQ(timer, 0.0);
  EXPECT_FALSE(changed);
  EXPECT_TRUE(fs::exists(file(7)));

  EXPECT_FALSE(updateMapAutosave(folder(), &map, 7, changed, timer, 20.0, true));
  EXPECT_EQ(timer, 0.0) << "an unchanged map does not count";
}

// --- Server transfers ---------------------------------------------------------------

TEST_F(MapCacheTest, TransferIsStoredRawWithTheServersVersion) {
  const Bytes map = makeMapBytes(20, 10, 5);
  ASSERT_TRUE(writeMapCacheFile(folder(), 7, makeMapBytes(20, 10, 1)));  // an older copy

  // With the second field false, the data is written raw as TVM1 with the given version in the
  // header, replacing the older compressed copy.
  const auto result = storeMapTransfer(folder(), {7, false, 0x01020304u, map});
  EXPECT_TRUE(result.written);
  // 1204 is the byte count of the 20 x 10 data, 4 + 200 * 6.
  EXPECT_EQ(result.statusText, "Map cache: updated mapId 7 (1204 bytes)");
  EXPECT_EQ(readBinaryFile(file(7)), makeMapCacheFile("TVM1", 0x01020304u, map, kMask));
  EXPECT_EQ(readMapCacheFile(folder(), 7, 20, 10), map);
  EXPECT_TRUE(onlyCacheFilesLeft());

  // The caller may load the same data as the current map.
  const auto loaded = parseCachedMap(map, 20, 10);
  ASSERT_TRUE(loaded.has_value());
  EXPECT_EQ(loaded->serialize(), map);
}

TEST_F(MapCacheTest, TransferDataIsStoredUnchecked) {
  const Bytes junk = {1, 2, 3};
  // The data is written as received even though three bytes are no parsable map, here under the
  // largest id.
  const auto result = storeMapTransfer(folder(), {65535, false, 0, junk});
  EXPECT_TRUE(result.written);
  EXPECT_EQ(result.statusText, "Map cache: updated mapId 65535 (3 bytes)");
  EXPECT_EQ(readBinaryFile(file(65535)), makeMapCacheFile("TVM1", 0, junk, kMask));
  EXPECT_FALSE(parseCachedMap(junk, 1, 1).has_value());
}

TEST_F(MapCacheTest, UnchangedTransferWritesNothing) {
  const Bytes map = makeMapBytes(2, 2, 0);
  // With the second field true nothing is written: a nonzero version reports the map up to date,
  // and version 0 reports it missing on the server.
  auto result = storeMapTransfer(folder(), {12, true, 5, map});
  EXPECT_FALSE(result.written);
  EXPECT_EQ(result.statusText, "Map cache: mapId 12 already up to date");
  result = storeMapTransfer(folder(), {12, true, 0, map});
  EXPECT_FALSE(result.written);
  EXPECT_EQ(result.statusText,
            "Map cache: mapId 12 NOT FOUND server-side (no registered map file - check the Maps "
            "table/file for this MapId)");
  // Neither call creates the cache folder.
  EXPECT_FALSE(fs::exists(folder()));
}

TEST_F(MapCacheTest, TransferWriteFailuresAreReportedInTheStatus) {
  const Bytes map = makeMapBytes(2, 2, 0);

  // The folder cannot be created: a file holds its name.
  const std::string blocked = (dir_.path() / "blocked").string();
  writeBinaryFile(blocked, {0});
  auto result = storeMapTransfer(blocked, {7, false, 1, map});
  EXPECT_FALSE(result.written);
  const std::string path = mapCacheFilePath(blocked, 7);
  const std::string prefix = "Map cache: received data but failed to write " + path +
                             " (couldn't create maps/ folder: ";
  // rfind(prefix, 0) == 0 checks that the status starts with the prefix; the system's folder error
  // text after it is checked only for being present and closed by ')'.
  EXPECT_EQ(result.statusText.rfind(prefix, 0), 0u) << result.statusText;
  EXPECT_GT(result.statusText.size(), prefix.size() + 1) << "names the folder error";
  EXPECT_EQ(result.statusText.back(), ')');

  // The folder exists but the file cannot be written.
  fs::create_directories(folder());
  // A folder at the temporary path makes the file write fail after the folder itself was found.
  fs::create_directory(file(7) + ".tmp");
  result = storeMapTransfer(folder(), {7, false, 1, map});
  EXPECT_FALSE(result.written);
  EXPECT_EQ(result.statusText, "Map cache: received data but failed to write " + file(7) +
                                   " (folder exists, but write itself failed - permissions?)");
  // No target file is left behind after the failed write.
  EXPECT_FALSE(fs::exists(file(7)));
}

// --- Parsing bytes for a given map size ---------------------------------------------

TEST(ParseCachedMap, AcceptsOnlyAMapOfTheAnnouncedSize) {
  const Bytes map = makeMapBytes(6, 5, 2);
  EXPECT_TRUE(parseCachedMap(map, 6, 5).has_value());
  // 5 x 6 has the same byte count as 6 x 5, but the map header names 6 x 5, so it is refused.
  EXPECT_FALSE(parseCachedMap(map, 5, 6).has_value());
  EXPECT_FALSE(parseCachedMap(Bytes(map.begin(), map.end() - 1), 6, 5).has_value());
  EXPECT_FALSE(parseCachedMap(Bytes(map.begin(), map.begin() + 3), 6, 5).has_value());
  EXPECT_FALSE(parseCachedMap({}, 6, 5).has_value());
  // A 0 x 0 size is refused even though the data holds a whole map.
  EXPECT_FALSE(parseCachedMap(map, 0, 0).has_value());
  // Trailing bytes after the map are accepted, as with raw cache payloads.
  Bytes tail = map;
  tail.push_back(9);
  EXPECT_TRUE(parseCachedMap(tail, 6, 5).has_value());
}

}  // namespace
}  // namespace tavrin
