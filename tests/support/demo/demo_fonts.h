// The demo's pixel font ("assets/fonts/tavrin_pixel.ttf", the first font the
// client tries for its board, mailbox and notice text): Routed Gothic
// Narrow, a narrow lettering font of Debian's fonts-routed-gothic package
// (tools/install-deps installs it) under the SIL Open Font License, copied
// unchanged, with its copyright notice and licence beside it as the licence
// asks.
//
// The client would fall back to a wide system font without it, and names
// in the mailbox's sender column would then run over the date column; so a
// missing font is an error of the generator, not a quiet fallback.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tavrin::test::demo {

inline constexpr const char* kPixelFontPath = "assets/fonts/tavrin_pixel.ttf";
inline constexpr const char* kPixelFontLicencePath = "assets/fonts/tavrin_pixel-LICENSE.txt";

// Where the font and its licence are read from.
inline constexpr const char* kPixelFontSource = "/usr/share/fonts/truetype/routed-gothic/routed-gothic-narrow.ttf";
inline constexpr const char* kPixelFontLicenceSource = "/usr/share/doc/fonts-routed-gothic/copyright";

// The font file and its licence note, as (relative path, bytes), read from
// the given sources. Throws std::runtime_error naming the missing file and
// the package to install when one cannot be read.
std::vector<std::pair<std::string, std::vector<std::uint8_t>>> demoFontFiles(
    const std::string& fontSource = kPixelFontSource, const std::string& licenceSource = kPixelFontLicenceSource);

}  // namespace tavrin::test::demo
