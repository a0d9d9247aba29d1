// Read-only memory mapping of a whole file.
#pragma once

#include <cstdint>
#include <string>

namespace tavrin::platform {

// Owns one read-only mapping of a regular file. Move-only; the mapping is
// released by the destructor or by close(). The file descriptor is closed
// as soon as the mapping exists (the mapping stays valid without it).
class MappedFile {
 public:
  MappedFile() = default;
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  MappedFile(MappedFile&& other) noexcept;
  MappedFile& operator=(MappedFile&& other) noexcept;
  ~MappedFile();

  // Maps `path` read-only. Returns false (and holds nothing) when the file
  // cannot be opened, is not a regular file, is empty, or cannot be mapped.
  bool open(const std::string& path);
  // Releases the mapping, if any.
  void close() noexcept;

  bool isOpen() const { return data_ != nullptr; }
  const std::uint8_t* data() const { return data_; }
  std::uint64_t size() const { return size_; }

 private:
  const std::uint8_t* data_ = nullptr;
  std::uint64_t size_ = 0;
};

}  // namespace tavrin::platform
