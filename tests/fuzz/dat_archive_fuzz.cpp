// The legacy archive: its table of contents, opened both mapped and read
// whole, and every entry's bytes read.
#include <cstdint>
#include <stdexcept>
#include <string>

#include "client/assets/dat_archive.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/support/legacy/dat_writer.h"

namespace tavrin::fuzz {

namespace {

void readEverything(const DatArchive& archive) {
  std::uint64_t sum = 0;
  for (const std::string& name : archive.names()) {
    fuzzCheck(archive.contains(name), "a listed entry is not contained");
    const ByteSpan bytes = archive.entry(name);
    for (std::uint64_t i = 0; i < bytes.size; ++i) sum += bytes.data[i];
  }
  fuzzConsume(sum);
}

}  // namespace

int fuzzDatArchive(const std::uint8_t* data, std::size_t size) {
  const std::string path = writeFuzzInput(data, size, "input.dat");
  for (const DatLoadMode mode : {DatLoadMode::MapOrRead, DatLoadMode::ReadWhole}) {
    try {
      const DatArchive archive(path, mode);
      readEverything(archive);
    } catch (const std::runtime_error&) {
      // A malformed archive is refused with a message.
    }
  }
  return 0;
}

FuzzSeeds datArchiveSeeds() {
  using test::DatFileEntry;
  const auto text = [](const std::string& s) { return std::vector<std::uint8_t>(s.begin(), s.end()); };
  const std::vector<DatFileEntry> entries{{"tile.pal", text("palette bytes")},
                                          {"tile0.epf", text("sprite")},
                                          {"empty.tbl", {}},
                                          {"ABCDEFGHIJKLM", text("thirteen")},
                                          {"last.bin", text("to the end of the file")}};
  return {
      test::makeDatArchive(entries),
      test::makeDatArchive(entries, {.endRecord = false}),
      test::makeDatArchive({{"one.bin", text("x")}}),
      test::makeDatArchive({}),
  };
}

}  // namespace tavrin::fuzz
