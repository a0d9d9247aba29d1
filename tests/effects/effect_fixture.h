// Helpers of the effect library tests: an installation folder with a data
// folder and an effects folder beside it, frames that name themselves by
// their size, and the sizes of the frames a list shows.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "client/effects/effect_library.h"
#include "tests/support/legacy/byte_builder.h"
#include "tests/support/legacy/effect_writer.h"

namespace tavrin::test {

// Frame k of a sheet: a (k + 1) x height block at (-k, -20) in palette
// index 10 + k, so its width names it (and the height the sheet, when each
// sheet uses its own).
inline std::vector<EpfFrameSpec> numberedSheet(int count, int height = 1) {
  std::vector<EpfFrameSpec> frames;
  for (int k = 0; k < count; ++k) {
    const auto index = static_cast<std::uint8_t>(10 + k);
    frames.push_back(epfFrame(-k, -20, k + 1, height,
                              std::vector<std::uint8_t>(static_cast<std::size_t>((k + 1) * height), index)));
  }
  return frames;
}

// A PNG that names itself by its width: `width` x 2 pixels of one colour.
inline std::vector<std::uint8_t> widthPng(int width) {
  return solidPng(width, 2, static_cast<std::uint8_t>(width), 40, 200, 255);
}

// <root>/data (efx.dat and the sheets) and <root>/effects (the image
// effects that the library finds beside the data folder by default).
class EffectInstall {
 public:
  EffectInstall() {
    std::filesystem::create_directories(data());
    std::filesystem::create_directories(effects());
  }
  std::string data() const { return root_.file("data"); }
  std::filesystem::path effects() const { return root_.file("effects"); }
  std::string pack() const { return root_.file("tavrin.tvp"); }
  const std::string& root() const { return root_.path(); }

 private:
  legacy::ScratchFolder root_;
};

// The width of every frame of `list` as the library decodes it; 0 for a
// frame that does not decode, -1 for a blank one.
inline std::vector<int> shownWidths(EffectLibrary& library, const EffectFrameList* list) {
  std::vector<int> widths;
  if (list == nullptr) return widths;
  for (const EffectFrame& frame : list->frames) {
    if (frame.frameId < 0) {
      widths.push_back(-1);
      continue;
    }
    const RgbaFrame decoded = library.decodeFrame(frame.frameId);
    widths.push_back(decoded.valid ? decoded.width : 0);
  }
  return widths;
}

}  // namespace tavrin::test
