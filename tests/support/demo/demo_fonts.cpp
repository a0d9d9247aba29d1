/*
 * Builds the demo's pixel font file and its licence note from files of an installed system
 * package. A missing or empty source file stops generation with an error that names the file and
 * the package to install.
 */
#include "tests/support/demo/demo_fonts.h"

#include <stdexcept>

#include "tests/support/temp_dir.h"

namespace tavrin::test::demo {
namespace {

// Treats an empty file the same as an unreadable one. A failed read is caught and leaves `bytes`
// empty, so both cases reach the single error below.
std::vector<std::uint8_t> readPackageFile(const std::string& path, const char* what) {
  std::string bytes;
  try {
    bytes = readFileBytes(path);
  } catch (const std::runtime_error&) {
    // Told below, with the package to install.
  }
  if (bytes.empty()) {
    throw std::runtime_error(std::string("demo data: cannot read ") + what + " '" + path +
                             "': install Debian's fonts-routed-gothic package (tools/install-deps does)");
  }
  return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

}  // namespace

std::vector<std::pair<std::string, std::vector<std::uint8_t>>> demoFontFiles(const std::string& fontSource,
                                                                              const std::string& licenceSource) {
  std::vector<std::uint8_t> font = readPackageFile(fontSource, "the pixel font");
  const std::vector<std::uint8_t> licence = readPackageFile(licenceSource, "the pixel font's licence");
  const std::string note =
      "tavrin_pixel.ttf is Routed Gothic Narrow (routed-gothic-narrow.ttf of\n"
      "Debian's fonts-routed-gothic package), copied unchanged by the demo data\n"
      "generator. Its copyright notice and licence, as the package gives them:\n\n";
  std::vector<std::uint8_t> licenceNote(note.begin(), note.end());
  licenceNote.insert(licenceNote.end(), licence.begin(), licence.end());
  return {{kPixelFontPath, std::move(font)}, {kPixelFontLicencePath, std::move(licenceNote)}};
}

}  // namespace tavrin::test::demo
