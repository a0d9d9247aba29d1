/*
 * Appends integers, raw bytes and fill runs to a byte vector, patches fields already in it, writes
 * images to files and provides a temporary folder that is removed with its owner. The append
 * helpers grow the vector while the put helpers only overwrite, so a value known only later can be
 * appended as a placeholder and patched afterwards.
 */
#include "tests/support/legacy/byte_builder.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace tavrin::test::legacy {

void appendU16LE(std::vector<std::uint8_t>& out, std::uint16_t value) {
  // Low byte first: 0x1234 becomes 34 12, where appendU16BE writes 12 34.
  out.push_back(static_cast<std::uint8_t>(value & 0xFF));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void appendU32LE(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>((value >> shift) & 0xFF));
}

void appendU16BE(std::vector<std::uint8_t>& out, std::uint16_t value) {
  out.push_back(static_cast<std::uint8_t>(value >> 8));
  out.push_back(static_cast<std::uint8_t>(value & 0xFF));
}

void appendBytes(std::vector<std::uint8_t>& out, const std::vector<std::uint8_t>& bytes) {
  out.insert(out.end(), bytes.begin(), bytes.end());
}

void appendFill(std::vector<std::uint8_t>& out, std::size_t count, std::uint8_t value) {
  out.insert(out.end(), count, value);
}

void putU16LE(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint16_t value) {
  // at() throws std::out_of_range for an offset past the end instead of growing the vector.
  bytes.at(offset) = static_cast<std::uint8_t>(value & 0xFF);
  bytes.at(offset + 1) = static_cast<std::uint8_t>(value >> 8);
}

void putU32LE(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes.at(offset + i) = static_cast<std::uint8_t>((value >> (8 * i)) & 0xFF);
}

void writeBytesToFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot create " + path);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Checked again because opening can succeed while the write itself fails.
  if (!out) throw std::runtime_error("cannot write " + path);
}

ScratchFolder::ScratchFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tavrin-legacy-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in place, so after success pattern names the folder it created.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a scratch folder");
  path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  // The error_code overload keeps the destructor from throwing when removal fails.
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace tavrin::test::legacy
