/*
 * Tests AssetPack against pack images built by the test PackWriter: opening, reading, listing and
 * name normalisation. Opening checks the header and every index record, and any failure leaves the
 * pack closed and empty, even after an earlier good open. Reads strip one leading "assets/" and
 * turn '\' into '/', then inflate compressed entries and check size and CRC; a failed read clears
 * the output. Several cases unscramble an image, edit raw bytes and scramble it again, since
 * unscramblePack undoes itself when applied twice. ensureBuffered, the read-ahead behind index
 * parsing, is driven directly on a hand-built ReaderState.
 */
#include "client/assets/asset_pack.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "client/assets/crc32.h"
#include "client/assets/zlib_codec.h"
#include "config/build_settings.h"
#include "tests/support/codec/sample_data.h"
#include "tests/support/pack/pack_writer.h"
#include "tests/support/temp_dir.h"

namespace tavrin {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::PackRecord;
using test::PackWriter;

Bytes bytesOf(const std::string& s) { return Bytes(s.begin(), s.end()); }

void writeImage(const std::filesystem::path& path, const Bytes& image) {
  test::writeFileBytes(path, std::string(image.begin(), image.end()));
}

class AssetPackTest : public ::testing::Test {
 protected:
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  // Writes the image into the temporary folder and returns its full path, so each test can open it
  // or rewrite it under the same name.
  std::string write(const PackWriter& writer, const std::string& name = "tavrin.tvp") {
    writer.write(dir_ / name);
    return path(name);
  }
  // A pack with two entries, opened; the starting point of the failure cases.
  void openGoodPack(AssetPack& pack) {
    PackWriter w;
    w.add("ui/a.png", std::string("A"));
    w.add("ui/b.png", std::string("B"));
    ASSERT_TRUE(pack.open(write(w, "good.tvp")));
    ASSERT_EQ(pack.entryCount(), 2u);
  }
  // The output is filled with a byte first, so an empty result proves a failed read clears it
  // rather than leaving old contents.
  static void expectClosedAndEmpty(const AssetPack& pack) {
    EXPECT_FALSE(pack.isOpen());
    EXPECT_EQ(pack.entryCount(), 0u);
    EXPECT_TRUE(pack.path().empty());
    EXPECT_EQ(pack.fileSize(), 0u);
    EXPECT_TRUE(pack.list("").empty());
    Bytes out{1};
    EXPECT_FALSE(pack.read("ui/a.png", out));
    EXPECT_TRUE(out.empty());
  }

  test::TempDir dir_;
};

TEST_F(AssetPackTest, ReadsPlainAndCompressedEntries) {
  const Bytes sprite = test::spriteLikeBytes(300000);
  const Bytes text = test::textLikeBytes(5000);
  PackWriter w;
  // The third argument asks the writer to store the entry compressed, so this pack mixes plain and
  // zlib entries, including an empty one of each kind.
  w.add("ui/cursor.png", sprite, true);
  w.add("scripts/scene.txt", text, false);
  w.add("empty.bin", Bytes{}, false);
  w.add("empty-packed.bin", Bytes{}, true);
  const std::string file = write(w);

  AssetPack pack;
  EXPECT_FALSE(pack.isOpen());
  ASSERT_TRUE(pack.open(file));
  EXPECT_TRUE(pack.isOpen());
  EXPECT_EQ(pack.entryCount(), 4u);
  EXPECT_EQ(pack.path(), file);
  // fileSize reports the whole file on disk, header and index included.
  EXPECT_EQ(pack.fileSize(), std::filesystem::file_size(file));

  Bytes out;
  // Loose-file names: with the asset folder and with '\' separators.
  for (const char* name : {"ui/cursor.png", "assets/ui/cursor.png", "assets\\ui\\cursor.png", "ui\\cursor.png"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(pack.read(name, out));
    EXPECT_EQ(out, sprite);
  }
  ASSERT_TRUE(pack.read("assets/scripts/scene.txt", out));
  EXPECT_EQ(out, text);
  // Filled first, so reading an empty entry must clear the vector, not just append nothing.
  out = {1, 2};
  EXPECT_TRUE(pack.read("empty.bin", out));
  EXPECT_TRUE(out.empty());
  EXPECT_TRUE(pack.read("empty-packed.bin", out));
  EXPECT_TRUE(out.empty());

  // Only one leading "assets/" is removed, and names are case-sensitive.
  EXPECT_FALSE(pack.read("assets/assets/ui/cursor.png", out));
  EXPECT_FALSE(pack.read("UI/cursor.png", out));
  EXPECT_FALSE(pack.read("ui/missing.png", out));
  EXPECT_TRUE(out.empty());
}

TEST_F(AssetPackTest, FileIsScrambledByPosition) {
  PackWriter w;
  w.add("a.txt", Bytes(64, 0));
  // build returns the scrambled image in memory without writing it, so single bytes can be
  // checked.
  const Bytes image = w.build();
  // Zero bytes of the entry show the key itself.
  const std::size_t dataStart = image.size() - 64;
  for (std::size_t i = 0; i < 64; ++i) {
    // Zero data bytes come out as the key itself, so the key depends only on a byte's absolute
    // position p: the low 8 bits of addend minus p times the multiplier, XORed with the xor
    // constant.
    const auto expected = static_cast<std::uint8_t>(
        static_cast<std::uint8_t>(config::kPackScrambleAddend - (dataStart + i) * config::kPackScrambleMultiplier) ^
        config::kPackScrambleXor);
    ASSERT_EQ(image[dataStart + i], expected) << i;
  }
  // An unscrambled file is not a pack.
  writeImage(dir_ / "plain.tvp", test::unscramblePack(image));
  AssetPack pack;
  EXPECT_FALSE(pack.open(path("plain.tvp")));
}

TEST_F(AssetPackTest, EmptyPackOpens) {
  // An empty pack is only its 8-byte header: the 4-byte magic (read as "TVP1" below) and the count
  // field that starts at byte 4.
  const std::string file = write(PackWriter{});
  EXPECT_EQ(std::filesystem::file_size(file), 8u);
  AssetPack pack;
  ASSERT_TRUE(pack.open(file));
  EXPECT_TRUE(pack.isOpen());
  EXPECT_EQ(pack.entryCount(), 0u);
  EXPECT_TRUE(pack.list("").empty());
  Bytes out;
  EXPECT_FALSE(pack.read("anything", out));
}

TEST_F(AssetPackTest, FirstRecordOfANameWins) {
  PackWriter w;
  w.add("dup.txt", std::string("first"));
  w.add("dup.txt", std::string("second"));
  AssetPack pack;
  ASSERT_TRUE(pack.open(write(w)));
  // Two records share one name, so the index counts one entry and read returns the earlier
  // record's bytes.
  EXPECT_EQ(pack.entryCount(), 1u);
  Bytes out;
  ASSERT_TRUE(pack.read("dup.txt", out));
  EXPECT_EQ(out, bytesOf("first"));
}

TEST_F(AssetPackTest, LargeIndexIsReadThroughTheReadAhead) {
  // Well over 64 KiB of index records.
  PackWriter w;
  for (int i = 0; i < 3000; ++i) {
    // Every other entry is compressed, so both kinds are read back from deep in a long index.
    w.add("maps/region_" + std::string(20, 'x') + std::to_string(i) + ".bin", std::to_string(i * 7), i % 2 == 0);
  }
  AssetPack pack;
  ASSERT_TRUE(pack.open(write(w)));
  EXPECT_EQ(pack.entryCount(), 3000u);
  Bytes out;
  for (int i : {0, 1, 1500, 2999}) {
    ASSERT_TRUE(pack.read("maps/region_" + std::string(20, 'x') + std::to_string(i) + ".bin", out));
    EXPECT_EQ(out, bytesOf(std::to_string(i * 7)));
  }
}

TEST_F(AssetPackTest, BadFilesLeaveAClosedEmptyPack) {
  struct Case {
    const char* name;
    std::function<Bytes()> image;
  };
  // Builds a pack whose first record is sound and whose second is changed by the tweak, so the
  // failure comes from a record after a good one.
  auto withRecord = [](auto tweak) {
    return [tweak] {
      PackWriter w;
      w.add("ok.txt", std::string("fine"));
      PackRecord& r = w.add("bad.txt", std::string("data"));
      tweak(r);
      return w.build();
    };
  };
  const std::vector<Case> cases = {
      {"shorter than 8 bytes",
       [] {
         Bytes image = PackWriter{}.build();
         // Seven bytes cannot hold the 8-byte header.
         image.pop_back();
         return image;
       }},
      {"wrong magic",
       [] {
         Bytes image = test::unscramblePack(PackWriter{}.build());
         // Byte 3 is the last character of the magic.
         image[3] = '2';
         return test::unscramblePack(image);
       }},
      {"name length 0", withRecord([](PackRecord& r) { r.name.clear(); })},
      {"unpacked size above 64 MiB", withRecord([](PackRecord& r) { r.unpackedSize = 0x4000001; })},
      {"stored bytes past the end", withRecord([](PackRecord& r) { r.storedSize = 5; })},
      {"offset past the end", withRecord([](PackRecord& r) { r.offset = 0x7FFFFFFF; })},
      {"offset + size wraps 32 bits", withRecord([](PackRecord& r) {
         // Offset plus size is 0x100000010, past 32 bits; the pack must still reject it.
         r.offset = 0xFFFFFFF0u;
         r.storedSize = 0x20;
       })},
      {"count above the records",
       [] {
         PackWriter w;
         w.add("ok.txt", std::string("fine"));
         Bytes image = test::unscramblePack(w.build());
         // The count field at byte 4 claims two records while only one follows.
         image[4] = 2;
         return test::unscramblePack(image);
       }},
      {"record cut in its name",
       [] {
         PackWriter w;
         w.add("a-rather-long-name.txt", Bytes{});
         Bytes image = w.build();
         // Keeps the 8-byte header and 7 bytes of the record, which end inside its name.
         image.resize(8 + 2 + 5);
         return image;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeImage(dir_ / "bad.tvp", c.image());
    AssetPack pack;
    // Opening a good pack first shows that a failed open also drops what the earlier open loaded.
    openGoodPack(pack);
    EXPECT_FALSE(pack.open(path("bad.tvp")));
    expectClosedAndEmpty(pack);
  }
  AssetPack pack;
  openGoodPack(pack);
  EXPECT_FALSE(pack.open(path("no-such-file.tvp")));
  expectClosedAndEmpty(pack);
  openGoodPack(pack);
  // A folder path must fail like a missing file.
  EXPECT_FALSE(pack.open(dir_.str()));  // a folder
  expectClosedAndEmpty(pack);
}

TEST_F(AssetPackTest, LimitsThatStillOpen) {
  PackWriter w;
  PackRecord& big = w.add("big.bin", std::string("xy"), false);
  big.unpackedSize = 0x4000000;  // the largest allowed (reads fail: sizes differ)
  w.add("last.bin", std::string("end"));  // ends exactly at the file's end
  AssetPack pack;
  ASSERT_TRUE(pack.open(write(w)));
  Bytes out;
  EXPECT_FALSE(pack.read("big.bin", out));
  ASSERT_TRUE(pack.read("last.bin", out));
  EXPECT_EQ(out, bytesOf("end"));
}

TEST_F(AssetPackTest, DamagedEntriesReadAsAbsent) {
  const Bytes text = test::textLikeBytes(4000);
  Bytes shortStream;
  // Deflates all but the last byte, so the stream inflates to one byte fewer than the declared
  // size.
  deflateZlib(text.data(), text.size() - 1, shortStream);

  PackWriter w;
  w.add("good.txt", text, true);
  PackRecord& badCrc = w.add("bad-crc.txt", text, false);
  // Flipping one bit of the stored CRC must make the read fail although the bytes are intact.
  badCrc.crc = crc32(text.data(), text.size()) ^ 1;
  PackRecord& sizeMismatch = w.add("size-mismatch.txt", text, false);
  sizeMismatch.unpackedSize = static_cast<std::uint32_t>(text.size() + 1);
  // A stream one byte short of the unpacked size, and one a byte longer.
  w.addRaw(PackRecord{"short.txt", shortStream, static_cast<std::uint32_t>(text.size()), kPackFlagCompressed, {}, {}, {}});
  PackRecord& tooLong = w.add("too-long.txt", text, true);
  // The stream inflates to one byte more than the declared size.
  tooLong.unpackedSize = static_cast<std::uint32_t>(text.size() - 1);
  // Plain text marked as compressed, so inflating it fails.
  w.addRaw(PackRecord{"not-zlib.txt", text, static_cast<std::uint32_t>(text.size()), kPackFlagCompressed, {}, {}, {}});
  // Flag bits other than bit 0 are ignored.
  w.addRaw(PackRecord{"flags.txt", bytesOf("plain"), 5, 0xFE, {}, {}, {}});
  AssetPack pack;
  ASSERT_TRUE(pack.open(write(w)));

  Bytes out;
  ASSERT_TRUE(pack.read("good.txt", out));
  EXPECT_EQ(out, text);
  for (const char* name : {"bad-crc.txt", "size-mismatch.txt", "short.txt", "too-long.txt", "not-zlib.txt"}) {
    SCOPED_TRACE(name);
    // Filled first, so each failing read is seen to clear the output.
    out = {1, 2, 3};
    EXPECT_FALSE(pack.read(name, out));
    EXPECT_TRUE(out.empty());
  }
  ASSERT_TRUE(pack.read("flags.txt", out));
  EXPECT_EQ(out, bytesOf("plain"));
}

TEST_F(AssetPackTest, FileChangedAfterOpen) {
  PackWriter w;
  w.add("a.txt", test::textLikeBytes(1000));
  const std::string file = write(w);
  AssetPack pack;
  ASSERT_TRUE(pack.open(file));
  // Cut the file: the entry's bytes are gone.
  std::filesystem::resize_file(file, 200);
  Bytes out;
  EXPECT_FALSE(pack.read("a.txt", out));
  EXPECT_TRUE(out.empty());
  // After the file is removed, reading must fail again rather than reuse the earlier state.
  std::filesystem::remove(file);
  EXPECT_FALSE(pack.read("a.txt", out));
}

TEST_F(AssetPackTest, ListsByNormalisedPrefixInByteOrder) {
  PackWriter w;
  // The names hold an upper-case 'A' and the two UTF-8 bytes of an accented letter, so byte order
  // differs from a letter-wise order.
  for (const char* name : {"ui/b.png", "ui/A.png", "ui/a.png", "sounds/x.wav", "ui/sub/c.png", "ui\xC3\xA9.png",
                           "uix.png"}) {
    w.add(name, std::string("."));
  }
  AssetPack pack;
  EXPECT_TRUE(pack.list("").empty());  // closed
  ASSERT_TRUE(pack.open(write(w)));
  // Byte order puts 'A' (0x41) before 'a' (0x61).
  const std::vector<std::string> ui = {"ui/A.png", "ui/a.png", "ui/b.png", "ui/sub/c.png"};
  EXPECT_EQ(pack.list("assets/ui/"), ui);
  EXPECT_EQ(pack.list("assets\\ui\\"), ui);
  EXPECT_EQ(pack.list("ui/"), ui);
  // Without a slash the prefix also matches uix.png and the accented name; 'x' (0x78) sorts before
  // the byte 0xC3.
  EXPECT_EQ(pack.list("ui"),
            (std::vector<std::string>{"ui/A.png", "ui/a.png", "ui/b.png", "ui/sub/c.png", "uix.png", "ui\xC3\xA9.png"}));
  EXPECT_EQ(pack.list("").size(), 7u);
  EXPECT_EQ(pack.list("").front(), "sounds/x.wav");
  EXPECT_TRUE(pack.list("fonts/").empty());
}

TEST(AssetPackNames, Normalize) {
  struct Case {
    const char* in;
    const char* out;
  };
  // Only an exact, lower-case "assets/" at the start is removed, once; "assets/" alone becomes the
  // empty name.
  for (const Case& c : {Case{"assets/ui/cursor.png", "ui/cursor.png"}, Case{"assets\\ui\\cursor.png", "ui/cursor.png"},
                        Case{"ui\\cursor.png", "ui/cursor.png"}, Case{"ui/cursor.png", "ui/cursor.png"},
                        Case{"assets/assets/x", "assets/x"}, Case{"data/assets/x", "data/assets/x"},
                        Case{"Assets/x", "Assets/x"}, Case{"assets/", ""}, Case{"", ""}}) {
    EXPECT_EQ(AssetPack::normalizeName(c.in), c.out) << c.in;
  }
}

TEST_F(AssetPackTest, EnsureBufferedStopsAtTheFileEnd) {
  PackWriter w;
  w.add("a.txt", std::string("hello"));
  const std::string file = write(w);
  // The reader state is set up by hand: an open binary stream and the file size, which
  // ensureBuffered uses to stop at the end.
  AssetPack::ReaderState state;
  state.stream.open(file, std::ios::binary);
  state.fileSize = std::filesystem::file_size(file);
  // Asking for 4 bytes reads ahead the whole small file; the buffer holds unscrambled bytes, as
  // the readable magic shows.
  ASSERT_TRUE(AssetPack::ensureBuffered(state, 4));
  // The read-ahead takes the whole (small) file and unscrambles it.
  EXPECT_EQ(state.buffer.size(), state.fileSize);
  EXPECT_EQ(std::string(state.buffer.begin(), state.buffer.begin() + 4), "TVP1");
  EXPECT_TRUE(AssetPack::ensureBuffered(state, state.fileSize));
  // One byte past the end of the file cannot be buffered.
  EXPECT_FALSE(AssetPack::ensureBuffered(state, state.fileSize + 1));
}

}  // namespace
}  // namespace tavrin
