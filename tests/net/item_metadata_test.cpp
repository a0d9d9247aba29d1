// Item metadata: blob parsing and lookups, the Meta.dat cache file, and the
// synchronisation with the test map server.
#include <gtest/gtest.h>
#include <zlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "client/assets/crc32.h"
#include "client/net/game_session.h"
#include "client/net/item_metadata.h"
#include "client/net/meta_cache.h"
#include "client/net/metadata_sync.h"
#include "tests/net/net_test_helpers.h"
#include "tests/support/eventually.h"
#include "tests/support/temp_dir.h"
#include "tests/support/testserver/map_server.h"

namespace tavrin::net {
namespace {

using namespace std::chrono_literals;
using Items = std::vector<std::pair<std::string, std::vector<std::string>>>;
namespace fs = std::filesystem;

std::span<const std::uint8_t> span(const Bytes& b) { return {b.data(), b.size()}; }

Bytes readAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeAll(const fs::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// --- blobs and lookups --------------------------------------------------------

TEST(ItemMetadataBlob, ParsesMergesAndFindsIgnoringAsciiCase) {
  ItemMetadata metadata;
  ASSERT_TRUE(parseMetadataBlob(
      metadata, span(test::encodeMetadataTable({{"Iron Sword", {"1", "30"}}, {"", {"skipped"}},
                                                {"Cloth Robe", {"2"}}}))));
  ASSERT_EQ(metadata.entries.size(), 2u);
  ASSERT_NE(metadata.find("iron SWORD"), nullptr);
  EXPECT_EQ(metadata.find("iron SWORD")->property(1), "30");
  EXPECT_EQ(metadata.find("Iron Sword")->property(2), "");
  EXPECT_EQ(metadata.find("Iron Sword")->property(-1), "");
  EXPECT_EQ(metadata.find("Missing"), nullptr);

  // A later blob replaces the values under its own spelling.
  ASSERT_TRUE(parseMetadataBlob(metadata, span(test::encodeMetadataTable({{"IRON sword", {"9"}}}))));
  ASSERT_EQ(metadata.entries.size(), 2u);
  EXPECT_EQ(metadata.entries[0].name, "IRON sword");
  EXPECT_EQ(metadata.entries[0].values, std::vector<std::string>{"9"});

  // Non-ASCII bytes are not folded.
  ASSERT_TRUE(parseMetadataBlob(metadata, span(test::encodeMetadataTable({{"\xC3\x89p\xC3\xA9", {"1"}}}))));
  EXPECT_NE(metadata.find("\xC3\x89P\xC3\xA9"), nullptr);
  EXPECT_EQ(metadata.find("\xC3\xA9p\xC3\xA9"), nullptr);
}

TEST(ItemMetadataBlob, RejectsWholeBlobsThatDoNotParseExactly) {
  const std::vector<std::string> values256(256, "v");
  std::vector<std::string> values257(257, "v");
  ItemMetadata metadata;
  EXPECT_TRUE(parseMetadataBlob(metadata, span(test::encodeMetadataTable({{"Max", values256}}))));

  Bytes trailing = test::encodeMetadataTable({{"Extra", {"1"}}});
  trailing.push_back(0);
  Bytes cut = test::encodeMetadataTable({{"Cut", {"12345"}}});
  cut.pop_back();
  const Bytes cases[] = {
      test::encodeMetadataTable({{"Good", {"1"}}, {"TooMany", values257}}),
      trailing,
      cut,
      Bytes{0},
      Bytes{},
  };
  for (const Bytes& bad : cases) {
    EXPECT_FALSE(parseMetadataBlob(metadata, span(bad)));
  }
  EXPECT_EQ(metadata.entries.size(), 1u);  // nothing of the bad blobs was merged
  EXPECT_EQ(metadata.find("Good"), nullptr);
}

TEST(ItemMetadataBlob, IntegerProperties) {
  struct Case {
    std::string text;
    std::int64_t expected;
  };
  const Case cases[] = {
      {"", -7},        {"+", -7},   {"-", -7},  {"12a", -7}, {"9223372036854775808", -7},
      {"-5", -5},      {"+12", 12}, {"0", 0},   {" 1", -7},  {"9223372036854775807", INT64_MAX},
      {"--1", -7},
  };
  for (const Case& c : cases) {
    ItemMetadataEntry entry{"x", {c.text}};
    EXPECT_EQ(entry.intProperty(0, -7), c.expected) << "'" << c.text << "'";
  }
  EXPECT_EQ(ItemMetadataEntry{}.intProperty(3, 11), 11);
}

// --- the cache file -------------------------------------------------------------

class MetaCacheFileTest : public ::testing::Test {
 protected:
  test::TempDir dir;
  std::string path = (fs::path(dir.path()) / "Meta.dat").string();
};

TEST_F(MetaCacheFileTest, RoundTripKeepsNamesAndBlobsInOrder) {
  MetaCache cache;
  storeMetaCacheEntry(cache, "weapons", {1, 2, 3}, 11);
  storeMetaCacheEntry(cache, "\xE9l\xFF", {}, 12);  // bytes above 0x7F survive
  storeMetaCacheEntry(cache, "armour", Bytes(1000, 7), 13);
  storeMetaCacheEntry(cache, "weapons", {4, 5}, 14);  // replaces in place
  ASSERT_EQ(cache.size(), 3u);
  ASSERT_TRUE(saveMetaCache(cache, path));
  EXPECT_FALSE(fs::exists(path + ".tmp"));

  const Bytes file = readAll(path);
  // Header: N = 3, S = 3 entries of 2 + 2n + 8 bytes.
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 8), (Bytes{3, 0, 0, 0, 2 + 14 + 8 + 2 + 6 + 8 + 2 + 12 + 8, 0, 0, 0}));
  EXPECT_EQ(Bytes(file.begin() + 8, file.begin() + 12), (Bytes{7, 0, 'w', 0}));

  MetaCache loaded;
  ASSERT_TRUE(loadMetaCache(loaded, path));
  ASSERT_EQ(loaded.size(), 3u);
  EXPECT_EQ(loaded[0].name, "weapons");
  EXPECT_EQ(loaded[0].bytes, (Bytes{4, 5}));
  EXPECT_EQ(loaded[0].crc, 0u);  // never written
  EXPECT_EQ(loaded[1].name, "\xE9l\xFF");
  EXPECT_TRUE(loaded[1].bytes.empty());
  EXPECT_EQ(loaded[2].bytes, Bytes(1000, 7));

  // Saving again replaces the file.
  cache.resize(1);
  ASSERT_TRUE(saveMetaCache(cache, path));
  ASSERT_TRUE(loadMetaCache(loaded, path));
  EXPECT_EQ(loaded.size(), 1u);
}

TEST_F(MetaCacheFileTest, DamagedFilesLoadAsAnEmptyCache) {
  MetaCache cache;
  storeMetaCacheEntry(cache, "a", {1, 2}, 0);
  storeMetaCacheEntry(cache, "b", {3, 4, 5}, 0);
  ASSERT_TRUE(saveMetaCache(cache, path));
  const Bytes good = readAll(path);

  auto loadVariant = [&](const Bytes& bytes, MetaCache& out) {
    writeAll(path, bytes);
    return loadMetaCache(out, path);
  };
  MetaCache loaded;
  Bytes extra = good;
  extra.push_back(0);  // blobs end before the end of the file
  EXPECT_FALSE(loadVariant(extra, loaded));
  EXPECT_TRUE(loaded.empty());

  Bytes highByte = good;
  highByte[11] = 1;  // the first name unit's high byte
  EXPECT_FALSE(loadVariant(highByte, loaded));
  EXPECT_TRUE(loaded.empty());

  Bytes bigIndex = good;
  bigIndex[4] = 0xFF;  // S past the end of the file
  EXPECT_FALSE(loadVariant(bigIndex, loaded));

  Bytes tooMany = good;
  tooMany[0] = 0x01;
  tooMany[1] = 0x10;  // N = 4097
  EXPECT_FALSE(loadVariant(tooMany, loaded));

  Bytes shortIndex = good;
  shortIndex[4] = static_cast<std::uint8_t>(shortIndex[4] - 1);  // entries end after S
  EXPECT_FALSE(loadVariant(shortIndex, loaded));

  // The second blob runs past the end: the first one stays.
  Bytes cut = good;
  cut.pop_back();
  EXPECT_FALSE(loadVariant(cut, loaded));
  ASSERT_EQ(loaded.size(), 1u);
  EXPECT_EQ(loaded[0].name, "a");

  EXPECT_FALSE(loadVariant(Bytes{0, 0, 0, 0, 0, 0, 0}, loaded));
  EXPECT_TRUE(loadVariant(Bytes{0, 0, 0, 0, 0, 0, 0, 0}, loaded));  // an empty cache
  fs::remove(path);
  EXPECT_FALSE(loadMetaCache(loaded, path));
}

TEST_F(MetaCacheFileTest, AFailedSaveLeavesTheOldFileWhole) {
  MetaCache cache;
  storeMetaCacheEntry(cache, "a", {1}, 0);
  ASSERT_TRUE(saveMetaCache(cache, path));
  const Bytes before = readAll(path);
  MetaCache tooLong;
  storeMetaCacheEntry(tooLong, std::string(70000, 'n'), {1}, 0);
  EXPECT_FALSE(saveMetaCache(tooLong, path));
  // The temporary file cannot be created in a folder that does not exist.
  EXPECT_FALSE(saveMetaCache(cache, (fs::path(dir.path()) / "missing" / "Meta.dat").string()));
  EXPECT_EQ(readAll(path), before);
}

// --- synchronisation with the map server ----------------------------------------

class MetadataSyncTest : public ::testing::Test {
 protected:
  // A server holding `blobs`; the session logs in and enters. The server
  // announces its next list once the client's frames show it is done with
  // the last one (runUntil reports them), however long they take.
  void start(std::vector<test::MetadataBlobFixture> blobs) {
    test::MapServerScript script;
    script.entities.clear();
    script.players.clear();
    script.metadata = std::move(blobs);
    map = std::make_unique<test::MapServer>(script, keys);
    test::LoginServerScript loginScript;
    loginScript.acceptAnyLogin = true;
    loginScript.handoffPort = map->port();
    login = std::make_unique<test::LoginServer>(loginScript, keys);
    session = std::make_unique<GameSession>();
    session->setServerKey(keys.publicKey);
    NetTiming timing = test::fastTiming();
    timing.mapEntryReadWaitMs = 20;
    session->setTiming(timing);
    ASSERT_EQ(session->login(test::kLocalHost, login->port(), 750, "hero", "pw").code, 0);
    ASSERT_EQ(session->enterMapServer("Hero").code, 0);
  }
  // Runs frames (pump, the metadata step, the frame reported to the
  // server) until `done`.
  bool runUntil(const std::function<bool()>& done) {
    bool reported = true;
    const bool reached = test::eventually([&] {
      session->pumpNetwork();
      if (syncItemMetadata(sync, metadata, *session, path)) ++saves;
      maxRequested = std::max(maxRequested, sync.metadataRequested.size());
      reported = map->clientFrameDone(session->sendSequence);
      return !reported || done();
    });
    EXPECT_TRUE(reported) << "the server lost the client or fell behind";
    return reached && reported;
  }

  test::TempDir dir;
  std::string path = (fs::path(dir.path()) / "Meta.dat").string();
  test::TestKeyPair keys = test::TestKeyPair::generate();
  std::unique_ptr<test::MapServer> map;
  std::unique_ptr<test::LoginServer> login;
  std::unique_ptr<GameSession> session;
  MetadataSync sync;
  ItemMetadata metadata;
  int saves = 0;
  std::size_t maxRequested = 0;
};

// 100 items in 40 blobs of 2 or 3 items.
std::vector<test::MetadataBlobFixture> hundredItems() {
  std::vector<test::MetadataBlobFixture> blobs;
  int item = 0;
  for (int b = 0; b < 40; ++b) {
    Items items;
    const int count = b < 20 ? 3 : 2;
    for (int i = 0; i < count; ++i, ++item) {
      items.push_back({"Item " + std::to_string(item), {std::to_string(item), "x"}});
    }
    blobs.push_back(test::makeMetadataBlob("blob" + std::to_string(b), items));
  }
  return blobs;
}

TEST_F(MetadataSyncTest, AFirstRunFetchesEveryBlobAndSavesTheCache) {
  const auto blobs = hundredItems();
  start(blobs);
  ASSERT_TRUE(runUntil([&] { return metadata.entries.size() == 100 && saves > 0 && sync.metadataRequested.empty(); }));
  EXPECT_LE(maxRequested, GameSession::kMaxPendingBlobs);
  EXPECT_EQ(map->requestsWith(0x7B).front().body(), Bytes{1});  // the list, asked for first
  EXPECT_EQ(metadata.find("item 99")->intProperty(0, -1), 99);

  MetaCache saved;
  ASSERT_TRUE(loadMetaCache(saved, path));
  EXPECT_EQ(saved.size(), 40u);
  EXPECT_FALSE(fs::exists(path + ".tmp"));
  EXPECT_FALSE(sync.metadataUnsaved);

  // The next run starts from the file and asks for nothing but the list.
  session->closeMapConnection();
  session->closeLoginConnection();
  map->waitForDisconnect();
  const std::size_t asked = map->requestsWith(0x7B).size();
  sync = MetadataSync{};
  metadata = ItemMetadata{};
  saves = 0;
  session = std::make_unique<GameSession>();
  session->setServerKey(keys.publicKey);
  NetTiming timing = test::fastTiming();
  timing.mapEntryReadWaitMs = 20;
  session->setTiming(timing);
  ASSERT_EQ(session->login(test::kLocalHost, login->port(), 750, "hero", "pw").code, 0);
  ASSERT_EQ(session->enterMapServer("Hero").code, 0);
  ASSERT_TRUE(runUntil([&] { return session->metadataListCounter >= 2; }));
  EXPECT_EQ(metadata.entries.size(), 100u);  // from the file
  EXPECT_EQ(map->requestsWith(0x7B).size(), asked + 1);
  EXPECT_EQ(saves, 0);
}

TEST_F(MetadataSyncTest, ABlobFailingItsChecksIsDroppedAndAskedForAgainOnTheNextList) {
  auto good = test::makeMetadataBlob("good", {{"Shield", {"5"}}});
  auto bad = test::makeMetadataBlob("bad", {{"Helm", {"6"}}});
  bad.crc ^= 1;  // the server announces a checksum the bytes do not have
  start({good, bad});
  ASSERT_TRUE(runUntil([&] {
    return saves == 1 && map->requestsWith(0x7B).size() >= 5;  // list, good, bad, bad again...
  }));
  EXPECT_NE(metadata.find("shield"), nullptr);
  EXPECT_EQ(metadata.find("helm"), nullptr);
  MetaCache saved;
  ASSERT_TRUE(loadMetaCache(saved, path));
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0].name, "good");
  int badRequests = 0;
  for (const auto& r : map->requestsWith(0x7B)) {
    if (r.body().size() > 2 && r.body()[2] == 'b') ++badRequests;
  }
  EXPECT_GE(badRequests, 2);
}

TEST_F(MetadataSyncTest, BlobsFromARealZlibEncoderAreTakenAndTheShutdownSaveWritesWhatIsLeft) {
  // The server's blob compressed by the system zlib.
  const Bytes table = test::encodeMetadataTable({{"Bow", {"1", "2"}}});
  uLongf size = compressBound(table.size());
  Bytes compressed(size);
  ASSERT_EQ(compress2(compressed.data(), &size, table.data(), table.size(), 9), Z_OK);
  compressed.resize(size);
  test::MetadataBlobFixture blob{"zlib", table, compressed, tavrin::crc32(table.data(), table.size())};
  start({blob});  // one list only: these frames are not reported to the server
  auto pumpUntil = [&](const std::function<bool()>& done) {
    return test::eventually([&] {
      session->pumpNetwork();
      return done();
    });
  };
  // The list is asked for on the first connected step, the blob when it arrives.
  EXPECT_FALSE(syncItemMetadata(sync, metadata, *session, path));
  ASSERT_TRUE(pumpUntil([&] { return session->metadataListCounter == 1; }));
  EXPECT_FALSE(syncItemMetadata(sync, metadata, *session, path));
  EXPECT_EQ(sync.metadataRequested, std::set<std::string>{"zlib"});
  // Another request stays open, so taking the blob cannot save yet.
  sync.metadataRequested.insert("never-coming");
  ASSERT_TRUE(pumpUntil([&] { return !session->metadataBlobs.empty(); }));
  EXPECT_FALSE(syncItemMetadata(sync, metadata, *session, path));
  ASSERT_NE(metadata.find("BOW"), nullptr);
  EXPECT_EQ(metadata.find("bow")->property(1), "2");
  EXPECT_FALSE(fs::exists(path));

  ASSERT_TRUE(saveItemMetadataIfChanged(sync, path));
  MetaCache saved;
  ASSERT_TRUE(loadMetaCache(saved, path));
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0].bytes, compressed);
  EXPECT_FALSE(saveItemMetadataIfChanged(sync, path));  // nothing new since
}

TEST_F(MetadataSyncTest, NothingHappensWithoutAMapSession) {
  GameSession offline;
  EXPECT_FALSE(syncItemMetadata(sync, metadata, offline, path));
  EXPECT_FALSE(sync.metadataSyncStarted);
  EXPECT_FALSE(sync.metaCacheLoaded);
}

}  // namespace
}  // namespace tavrin::net
