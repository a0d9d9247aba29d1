// Small helpers to build and patch the byte images of the legacy formats.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tavrin::test::legacy {

void appendU16LE(std::vector<std::uint8_t>& out, std::uint16_t value);
void appendU32LE(std::vector<std::uint8_t>& out, std::uint32_t value);
void appendU16BE(std::vector<std::uint8_t>& out, std::uint16_t value);
void appendBytes(std::vector<std::uint8_t>& out, const std::vector<std::uint8_t>& bytes);
void appendFill(std::vector<std::uint8_t>& out, std::size_t count, std::uint8_t value);

// Overwrite in place; the bytes must already exist.
void putU16LE(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint16_t value);
void putU32LE(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value);

// Writes `bytes` to `path`, replacing it; throws std::runtime_error on failure.
void writeBytesToFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

// A fresh, empty folder under the system's temporary folder, removed with
// everything in it by the destructor.
class ScratchFolder {
 public:
  ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  ~ScratchFolder();

  const std::string& path() const { return path_; }
  // path() + "/" + name.
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

}  // namespace tavrin::test::legacy
