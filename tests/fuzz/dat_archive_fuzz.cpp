// The legacy archive: its table of contents, and every entry's bytes read,
// opened both mapped and read whole, which must agree.
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "client/assets/dat_archive.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/support/legacy/dat_writer.h"

namespace tavrin::fuzz {

namespace {

// What one way of opening the archive gave: every entry's bytes, or the
// refusal's message.
struct Opened {
  std::map<std::string, std::vector<std::uint8_t>> entries;
  std::string error;
};

Opened open(const std::string& path, DatLoadMode mode) {
  Opened result;
  try {
    const DatArchive archive(path, mode);
    for (const std::string& name : archive.names()) {
      fuzzCheck(archive.contains(name), "a listed entry is not contained");
      const ByteSpan bytes = archive.entry(name);
      result.entries[name].assign(bytes.data, bytes.data + bytes.size);
    }
  } catch (const std::runtime_error& e) {
    // A malformed archive is refused with a message.
    result.error = e.what();
  }
  return result;
}

}  // namespace

int fuzzDatArchive(const std::uint8_t* data, std::size_t size) {
  const std::string path = writeFuzzInput(data, size, "input.dat");
  const Opened mapped = open(path, DatLoadMode::MapOrRead);
  const Opened read = open(path, DatLoadMode::ReadWhole);
  fuzzCheck(mapped.error == read.error, "mapping and reading the archive fail differently");
  fuzzCheck(mapped.entries == read.entries, "mapping and reading the archive give different entries");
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
