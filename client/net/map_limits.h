// Size limit shared by the map file transfer and the map cache files.
#pragma once

#include <cstddef>

namespace tavrin::net {

// The largest map file the client accepts or keeps: the byte form of a
// 1024 x 1024 map (4 header bytes + 6 bytes per cell). A server transfer
// that grows past it is dropped; the map cache reads no more than this.
inline constexpr std::size_t kMaxMapFileBytes = 4 + 6 * 1024 * 1024;

}  // namespace tavrin::net
