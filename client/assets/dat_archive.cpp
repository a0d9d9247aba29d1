/*
 * Loads a .dat archive either by mapping the file or by reading it into a heap buffer. It then
 * parses the table of contents into a name-to-range map, and every range points into that single
 * byte region. The constructor picks the source, checks the size and parses, and only after that
 * adds to the process-wide byte counters. The destructor subtracts the same amounts before it
 * drops the index, the buffer and the mapping, so ByteSpans from entry() become invalid at that
 * point.
 */
#include "client/assets/dat_archive.h"

#include <cstring>
#include <fstream>
#include <stdexcept>

#include "client/assets/legacy_bytes.h"
#include "platform/case_insensitive_path.h"
#include "platform/paths.h"

namespace tavrin {

std::atomic<std::int64_t> datArchiveMappedBytes{0};
std::atomic<std::int64_t> datArchiveHeapBytes{0};

namespace {

constexpr std::uint64_t kRecordSize = 17;
constexpr std::size_t kNameSize = 13;

std::string quoted(const std::string& path) { return "'" + path + "'"; }

}  // namespace

DatArchive::DatArchive(const std::string& path, DatLoadMode mode) {
  const std::string openPath = platform::resolveCaseInsensitivePath(path);

  // With ReadWhole, or when mapping fails, the file is read into buffer_ and mappedBytes_ stays 0.
  if (mode == DatLoadMode::MapOrRead && view_.open(openPath)) {
    data_ = view_.data();
    dataSize_ = view_.size();
    mappedBytes_ = view_.size();
  } else {
    readWholeFile(openPath, path);
  }

  // The 4-byte count must be readable before parsing. readWholeFile already checks this, so this
  // check matters for the mapped path.
  if (dataSize_ < 4) {
    throw std::runtime_error("DatArchive: " + quoted(path) + " is too small to be a valid .dat file");
  }
  parseTableOfContents(path);

  // A constructor that throws skips these adds, and no destructor runs for it, so the sums stay
  // balanced.
  if (mappedBytes_ != 0) datArchiveMappedBytes.fetch_add(static_cast<std::int64_t>(mappedBytes_));
  if (heapBytes_ != 0) datArchiveHeapBytes.fetch_add(static_cast<std::int64_t>(heapBytes_));
}

DatArchive::~DatArchive() {
  if (mappedBytes_ != 0) datArchiveMappedBytes.fetch_sub(static_cast<std::int64_t>(mappedBytes_));
  if (heapBytes_ != 0) datArchiveHeapBytes.fetch_sub(static_cast<std::int64_t>(heapBytes_));
  index_.clear();
  buffer_.clear();
  buffer_.shrink_to_fit();
  unmap();
}

void DatArchive::readWholeFile(const std::string& openPath, const std::string& path) {
  // Only regular files: a folder opens as a stream on some systems and
  // reports a meaningless length.
  std::ifstream in;
  if (platform::isRegularFile(openPath)) in.open(openPath, std::ios::binary | std::ios::ate);
  if (!in.is_open()) throw std::runtime_error("DatArchive: failed to open " + quoted(path));

  // The file was opened with ios::ate, so tellg reports the file length.
  const std::streamoff end = in.tellg();
  if (end < 0) throw std::runtime_error("DatArchive: failed to read " + quoted(path));
  const auto length = static_cast<std::uint64_t>(end);
  if (length < 4) {
    throw std::runtime_error("DatArchive: " + quoted(path) + " is too small to be a valid .dat file");
  }
  in.seekg(0, std::ios::beg);
  buffer_.resize(static_cast<std::size_t>(length));
  in.read(reinterpret_cast<char*>(buffer_.data()), static_cast<std::streamsize>(length));
  if (!in || static_cast<std::uint64_t>(in.gcount()) != length) {
    throw std::runtime_error("DatArchive: failed to read " + quoted(path));
  }
  data_ = buffer_.data();
  dataSize_ = length;
  // Capacity is counted rather than size, because capacity is what the vector actually holds.
  heapBytes_ = buffer_.capacity();
}

void DatArchive::parseTableOfContents(const std::string& path) {
  const std::uint64_t count = legacy::u32le(data_);
  if (count == 0) throw std::runtime_error("DatArchive: " + quoted(path) + " has an invalid entry count");

  const std::uint64_t records = count - 1;
  // The count is a u32, so records * 17 + 4 cannot overflow 64 bits. For example, a count of 3
  // needs at least 38 bytes.
  if (dataSize_ < records * kRecordSize + 4) {
    throw std::runtime_error("DatArchive: " + quoted(path) + " table of contents extends past end of file");
  }

  struct Record {
    std::string name;
    std::uint32_t offset;
  };
  std::vector<Record> table;
  table.reserve(static_cast<std::size_t>(records));
  for (std::uint64_t i = 0; i < records; ++i) {
    const std::uint8_t* record = data_ + 4 + kRecordSize * i;
    const std::uint32_t offset = legacy::u32le(record);
    const auto* name = reinterpret_cast<const char*>(record + 4);
    std::string entryName(name, ::strnlen(name, kNameSize));
    // An offset equal to the data size is accepted and gives an entry that ends at or before the
    // end of the data.
    if (offset > dataSize_) {
      throw std::runtime_error("DatArchive: " + quoted(path) + " entry '" + entryName + "' offset out of range");
    }
    table.push_back({std::move(entryName), offset});
  }

  index_.max_load_factor(1.0f);
  index_.reserve(table.size());
  for (std::size_t i = 0; i < table.size(); ++i) {
    const std::uint32_t begin = table[i].offset;
    const std::uint32_t end =
        i + 1 < table.size() ? table[i + 1].offset : static_cast<std::uint32_t>(dataSize_ & 0xFFFFFFFFu);
    // Offsets must not decrease from one record to the next, because an entry's size is the gap to
    // the following offset.
    if (end < begin) {
      throw std::runtime_error("DatArchive: " + quoted(path) + " entry '" + table[i].name + "' has a negative length");
    }
    // When a name appears twice, the later record's range wins.
    index_[table[i].name] = DatEntry{begin, end - begin};
  }
}

void DatArchive::unmap() { view_.close(); }

ByteSpan DatArchive::entry(const std::string& name) const {
  const auto it = index_.find(name);
  if (it == index_.end()) throw std::runtime_error("DatArchive: entry '" + name + "' not found");
  return ByteSpan{data_ + it->second.offset, it->second.size};
}

bool DatArchive::contains(const std::string& name) const { return index_.find(name) != index_.end(); }

std::vector<std::string> DatArchive::names() const {
  std::vector<std::string> out;
  out.reserve(index_.size());
  for (const auto& [name, entry] : index_) out.push_back(name);
  return out;
}

}  // namespace tavrin
