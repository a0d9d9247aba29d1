// Non-owning view of bytes inside a legacy archive.
#pragma once

#include <cstdint>

namespace tavrin {

// A view of an archive entry's bytes. Valid exactly as long as the
// DatArchive that handed it out lives.
struct ByteSpan {
  const std::uint8_t* data = nullptr;
  std::uint64_t size = 0;
};

}  // namespace tavrin
