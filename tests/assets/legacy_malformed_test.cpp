// Damaged and hostile inputs for every legacy reader: each must be refused
// with its reader's message, without reading outside the data and without
// allocating from an unchecked size.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "client/assets/dat_archive.h"
#include "client/assets/epf_sprite.h"
#include "client/assets/map_file.h"
#include "client/assets/pal_file.h"
#include "client/assets/tile_tables.h"
#include "tests/support/legacy/byte_builder.h"
#include "tests/support/legacy/dat_writer.h"
#include "tests/support/legacy/expect_throw.h"
#include "tests/support/legacy/palette_writer.h"
#include "tests/support/legacy/sprite_writer.h"

namespace tavrin {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::throwsWithMessage;
using test::legacy::putU16LE;
using test::legacy::putU32LE;

// One refusal case: a label printed on failure, the input bytes, and the exact message the reader
// must throw.
struct MalformedCase {
  std::string label;
  Bytes bytes;
  std::string message;
};

// Takes the first part by value and appends the second, so callers can pass temporaries.
Bytes concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// --- archives -------------------------------------------------------------

std::vector<MalformedCase> archiveCases() {
  // A valid two-entry archive; each case patches or cuts a copy of it.
  const Bytes good = test::makeDatArchive({{"a", {1, 2, 3}}, {"b", {4, 5}}});
  const std::size_t size = good.size();
  std::vector<MalformedCase> cases;
  // Three bytes cannot hold the four-byte little-endian entry count.
  cases.push_back({"three bytes", {1, 0, 0}, "is too small to be a valid .dat file"});
  // A zero count is refused even though bytes follow it.
  cases.push_back({"count 0", {0, 0, 0, 0, 9, 9}, "has an invalid entry count"});
  // The largest count must fail the table-size check rather than drive an allocation.
  cases.push_back({"count 0xFFFFFFFF", {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}, "table of contents extends past end of file"});
  Bytes shortTable = good;
  // A count of 40 claims far more records than the two that are present.
  putU32LE(shortTable, 0, 40);
  cases.push_back({"count past the table", shortTable, "table of contents extends past end of file"});
  Bytes cut = good;
  // Cut inside the table of contents, so the last record is incomplete.
  cut.resize(4 + 17 + 5);
  cases.push_back({"record cut short", cut, "table of contents extends past end of file"});
  Bytes past = good;
  // Entry b's offset is set one byte past the file size.
  putU32LE(past, test::datRecordOffset(1), static_cast<std::uint32_t>(size + 1));
  cases.push_back({"offset one past the end", past, "entry 'b' offset out of range"});
  Bytes far = good;
  // The largest possible offset for entry a.
  putU32LE(far, test::datRecordOffset(0), 0xFFFFFFFFu);
  cases.push_back({"offset 0xFFFFFFFF", far, "entry 'a' offset out of range"});
  Bytes negative = good;
  // Entry a now starts one byte before the end of the file, after entry b's start, so its end lies
  // before its start.
  putU32LE(negative, test::datRecordOffset(0), static_cast<std::uint32_t>(size - 1));
  cases.push_back({"entry ending before it starts", negative, "entry 'a' has a negative length"});
  return cases;
}

// Each case is written to the same file and loaded both mapped and read whole; both paths must
// give the same message, which embeds the path.
TEST(MalformedLegacyData, ArchivesAreRefusedInBothLoadModes) {
  test::legacy::ScratchFolder folder;
  const std::string path = folder.file("bad.dat");
  for (const MalformedCase& c : archiveCases()) {
    test::legacy::writeBytesToFile(path, c.bytes);
    for (DatLoadMode mode : {DatLoadMode::MapOrRead, DatLoadMode::ReadWhole}) {
      EXPECT_TRUE(throwsWithMessage<std::runtime_error>([&] { DatArchive a(path, mode); },
                                                        "DatArchive: '" + path + "' " + c.message))
          << c.label;
    }
  }
}

// --- palettes -------------------------------------------------------------

TEST(MalformedLegacyData, PalettesAreRefused) {
  // A valid single palette record built from the ramp.
  const Bytes record = test::makePaletteRecord(test::rampPalette(0));
  Bytes manyRanges = record;
  // Byte 24 holds the animation colour count, as the "magic only" case cut at 24 bytes shows; here
  // it claims 255 ranges.
  manyRanges[24] = 255;
  // Ends one byte short of 32 + 2 * 255, inside the table that 255 ranges need.
  manyRanges.resize(32 + 2 * 255 - 1);
  const std::vector<MalformedCase> cases = {
      {"empty", {}, "PalFile: data too short to contain a palette"},
      {"eight bytes", Bytes(8, 0), "PalFile: data too short to contain a palette"},
      {"count 0xFFFFFFFF, nothing after", {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0},
       "PalFile: expected 'DLPalette' header - data is misaligned or corrupt"},
      {"count 0xFFFFFFFF, one record", concat({0xFF, 0xFF, 0xFF, 0xFF}, record),
       "PalFile: expected 'DLPalette' header - data is misaligned or corrupt"},
      {"magic only", Bytes(record.begin(), record.begin() + 24), "PalFile: truncated before animationColorCount byte"},
      {"255 ranges, table cut", manyRanges, "PalFile: truncated inside the animation table"},
      {"colours cut", Bytes(record.begin(), record.end() - 1), "PalFile: truncated inside the 256-color block"},
      {"counted, colours cut", concat({1, 0, 0, 0}, Bytes(record.begin(), record.end() - 4)),
       "PalFile: truncated inside the 256-color block"},
  };
  // Each case is constructed straight from its bytes, and the message must match in full.
  for (const MalformedCase& c : cases) {
    EXPECT_TRUE(throwsWithMessage<std::runtime_error>([&] { PalFile p(c.bytes.data(), c.bytes.size()); }, c.message))
        << c.label;
  }
  // A null pointer with size zero is refused as too short.
  EXPECT_TRUE(throwsWithMessage<std::runtime_error>([] { PalFile p(nullptr, 0); },
                                                    "PalFile: data too short to contain a palette"));
}

// --- sprites --------------------------------------------------------------

TEST(MalformedLegacyData, SpriteHeadersAreRefused) {
  // A valid one-frame sprite whose copies are patched below.
  Bytes oneFrame = test::makeEpfSprite({test::epfFrame(0, 0, 1, 1, {0})});
  Bytes countTooBig = oneFrame;
  // The 16-bit frame count at byte 0 is set to its largest value.
  putU16LE(countTooBig, 0, 0xFFFF);
  Bytes pixelLengthHuge = oneFrame;
  // The 32-bit field at byte 8 gives the pixel data length that comes before the frame table; here
  // it takes its largest value.
  putU32LE(pixelLengthHuge, 8, 0xFFFFFFFFu);
  Bytes pixelLengthPastEnd = oneFrame;
  // A pixel length equal to the whole size puts the frame table at the very end, with no room for
  // a record.
  putU32LE(pixelLengthPastEnd, 8, static_cast<std::uint32_t>(oneFrame.size()));
  const std::vector<MalformedCase> cases = {
      {"empty", {}, "EpfSprite: data too short for the 12-byte header"},
      {"eleven bytes", Bytes(11, 0), "EpfSprite: data too short for the 12-byte header"},
      {"frame count 0xFFFF", countTooBig, "EpfSprite: frame table of contents extends past end of data"},
      {"pixel length 0xFFFFFFFF", pixelLengthHuge, "EpfSprite: frame table of contents extends past end of data"},
      {"pixel length past the end", pixelLengthPastEnd, "EpfSprite: frame table of contents extends past end of data"},
      {"last record cut", Bytes(oneFrame.begin(), oneFrame.end() - 1),
       "EpfSprite: frame table of contents extends past end of data"},
  };
  for (const MalformedCase& c : cases) {
    // An empty case still passes a non-null pointer, a string literal, so the length check fires
    // rather than the null check.
    const std::uint8_t* data = c.bytes.empty() ? reinterpret_cast<const std::uint8_t*>("") : c.bytes.data();
    EXPECT_TRUE(throwsWithMessage<std::runtime_error>([&] { EpfSprite s(data, c.bytes.size()); }, c.message))
        << c.label;
  }
  // Null data is refused even with a non-zero size.
  EXPECT_TRUE(throwsWithMessage<std::runtime_error>([] { EpfSprite s(nullptr, 100); }, "EpfSprite: null data"));
}

TEST(MalformedLegacyData, SpriteFramesOutsideTheirEntryAreRefused) {
  const char* const pixels = "EpfSprite: unstencilled frame runs past its pixel data";
  const char* const stencil = "EpfSprite: stencil data ran past end of buffer while decoding";

  // A bare rectangle with no indices and no stencil; left, top, right and bottom are stored as
  // given.
  auto frame = [](int left, int top, int right, int bottom) {
    test::EpfFrameSpec f;
    f.left = std::int16_t(left);
    f.top = std::int16_t(top);
    f.right = std::int16_t(right);
    f.bottom = std::int16_t(bottom);
    return f;
  };
  struct FrameCase {
    std::string label;
    test::EpfFrameSpec frame;
    const char* message;
  };
  std::vector<FrameCase> cases;

  // 65535 x 65535: decoding it would take 17 GB.
  test::EpfFrameSpec huge = frame(-32768, -32768, 32767, 32767);
  // Only four indices for the full 16-bit range in both directions.
  huge.indices = {1, 2, 3, 4};
  cases.push_back({"largest rectangle, unstencilled", huge, pixels});
  // With a stencil the pixel-area message is still expected, so the rectangle is checked against
  // the pixel data before the stencil is walked.
  huge.stencil = {0x81, 0};
  cases.push_back({"largest rectangle, stencilled", huge, pixels});

  // A 4x4 frame needs 16 indices, but only 15 are stored.
  test::EpfFrameSpec oneShort = test::epfFrame(0, 0, 4, 4, Bytes(15, 1));
  cases.push_back({"one pixel short", oneShort, pixels});
  test::EpfFrameSpec wrapped = test::epfFrame(0, 0, 2, 2, Bytes(4, 1));
  wrapped.pixelOffset = 0xFFFFFFF8u;  // + 12 would wrap in 32 bits
  cases.push_back({"pixel offset wraps", wrapped, pixels});
  // The stencilled variant must report the same wrapped pixel offset.
  wrapped.stencil = {0x82, 0, 0x82, 0};
  cases.push_back({"pixel offset wraps, stencilled", wrapped, pixels});

  // The stencil ends only the first of 200 rows.
  test::EpfFrameSpec tall = test::epfFrame(0, 0, 1, 200, Bytes(200, 1), {0x81, 0});
  cases.push_back({"fewer stencil bytes than rows", tall, stencil});
  // The walk may go on into the frame table, which is part of the entry, but
  // not past the entry's end: ten rows need ten 0 bytes, and the stencil and
  // the frame record after it ({257, 257, 267, 259, 0, 20} as stored) hold 7.
  test::EpfFrameSpec pastEnd = test::epfFrame(257, 257, 2, 10, Bytes(20, 1), {0x7F, 0x7F});
  cases.push_back({"stencil running past the entry", pastEnd, stencil});

  for (const FrameCase& c : cases) {
    const Bytes bytes = test::makeEpfSprite({c.frame});
    // Construction accepts each of these sprites; the errors come only when the frame is decoded.
    const EpfSprite sprite(bytes.data(), bytes.size());
    // With 256 colours, no colour-index check can fire before the size and stencil checks.
    std::vector<Rgb> colors(256);
    EXPECT_TRUE(throwsWithMessage<std::runtime_error>([&] { sprite.decodeFrameWithColors(0, colors); }, c.message))
        << c.label;
  }

  // A stencilled frame whose indices lie past the pixel area but inside the
  // entry (in the frame table) still decodes: only the entry bounds reads.
  Bytes sprite = test::makeEpfSprite({test::epfFrame(0, 0, 1, 1, {}, {0x81, 0})});
  // Byte 8 of frame 0's record holds its pixel offset, counted from the end of the 12-byte header.
  putU32LE(sprite, test::epfFrameRecordOffset(sprite, 0) + 8, 2);  // indices at byte 14: the frame record
  const EpfSprite inTable(sprite.data(), sprite.size());
  std::vector<Rgb> colors(256);
  // One pixel, four bytes.
  EXPECT_EQ(inTable.decodeFrameWithColors(0, colors).size(), 4u);
}

// --- maps and tables ------------------------------------------------------

TEST(MalformedLegacyData, MapsAndTablesAreRefused) {
  // Maps are read from a vector, so the messages name an in-memory buffer; the second case also
  // reports both the needed and the actual size.
  const std::vector<MalformedCase> maps = {
      {"two bytes", {0, 1}, "MapFile: '<in-memory buffer>' is too small to contain a header"},
      {"1x1 without its cell", {0, 1, 0, 1, 0, 0, 0, 0, 0},
       "MapFile: '<in-memory buffer>' is truncated - header declares 1x1 tiles, which needs 10 bytes, but the data is "
       "only 9 bytes"},
  };
  for (const MalformedCase& c : maps) {
    EXPECT_TRUE(throwsWithMessage<std::runtime_error>([&] { MapFile m(c.bytes); }, c.message)) << c.label;
  }

  // Two counts with the top byte set, each with only two bytes after it.
  const std::vector<MalformedCase> tables = {
      {"count 0xFFFFFFFF", {0xFF, 0xFF, 0xFF, 0xFF, 1, 0}, "PaletteTable: data shorter than the entry count declares"},
      {"count 0x80000000", {0, 0, 0, 0x80, 1, 0}, "PaletteTable: data shorter than the entry count declares"},
  };
  for (const MalformedCase& c : tables) {
    EXPECT_TRUE(throwsWithMessage<std::runtime_error>([&] { PaletteTable t(c.bytes.data(), c.bytes.size()); },
                                                      c.message))
        << c.label;
  }
  // For both tables, null data with size zero is refused before any count is read.
  EXPECT_TRUE(throwsWithMessage<std::runtime_error>([] { PaletteTable t(nullptr, 0); },
                                                    "PaletteTable: data too short to contain an entry count"));
  EXPECT_TRUE(throwsWithMessage<std::runtime_error>([] { ObjectTable t(nullptr, 0); },
                                                    "ObjectTable: data too short to contain an entry count"));
}

}  // namespace
}  // namespace tavrin
