// Finding files copied from case-insensitive file systems.
//
// Data folders are often copied from systems where "TILE.DAT" and "tile.dat"
// are the same file. Loaders ask for the exact name first and, when nothing
// is there, for the entry whose name differs only in the case of A-Z.
#pragma once

#include <string>

namespace tavrin::platform {

// True when `a` and `b` are equal after folding A-Z to a-z (no other bytes
// fold, whatever the locale).
bool equalsIgnoringAsciiCase(const std::string& a, const std::string& b);

// `path` itself when something exists there. Otherwise each component from
// the first missing one on is looked up in its folder ignoring the case of
// A-Z; when several entries match, the one that sorts first byte-wise is
// taken. Returns the path found, or `path` unchanged when no match exists.
std::string resolveCaseInsensitivePath(const std::string& path);

}  // namespace tavrin::platform
