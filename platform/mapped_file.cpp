/*
 * Maps a whole regular file read-only with mmap and keeps only the pointer and length, closing the
 * descriptor right after mapping. The move operations hand that pair over and leave the source
 * empty, so exactly one object unmaps it.
 */
#include "platform/mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <limits>
#include <utility>

namespace tavrin::platform {

MappedFile::MappedFile(MappedFile&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
  if (this != &other) {
    // The current mapping is released before the other's is taken over, so nothing leaks; a
    // self-move does nothing.
    close();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

MappedFile::~MappedFile() { close(); }

bool MappedFile::open(const std::string& path) {
  close();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;

  struct stat st {};
  // An empty file is refused because mmap rejects a zero length, and a size beyond size_t could
  // not be mapped in one piece.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0 ||
      static_cast<std::uint64_t>(st.st_size) > std::numeric_limits<std::size_t>::max()) {
    ::close(fd);
    return false;
  }
  const auto length = static_cast<std::size_t>(st.st_size);
  // The descriptor is closed whatever mmap returns; only the mapping is kept.
  void* view = ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE, fd, 0);
  ::close(fd);
  if (view == MAP_FAILED) return false;

  data_ = static_cast<const std::uint8_t*>(view);
  size_ = length;
  return true;
}

// Can be called repeatedly; afterwards the object reads as not open, with size 0.
void MappedFile::close() noexcept {
  if (data_ != nullptr) {
    ::munmap(const_cast<std::uint8_t*>(data_), static_cast<std::size_t>(size_));
  }
  data_ = nullptr;
  size_ = 0;
}

}  // namespace tavrin::platform
