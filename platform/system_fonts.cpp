/*
 * Maps a font file name from a fixed list to a DejaVu font file and returns the first existing
 * copy found in a fixed list of folders. The lookup lowercases the bare file name, finds its entry
 * by linear search, then tests each folder in order with isRegularFile.
 */
#include "platform/system_fonts.h"

#include <array>
#include <cctype>
#include <string_view>

#include "platform/paths.h"

namespace tavrin::platform {
namespace {

std::string lower(std::string s) {
  // The cast through unsigned char keeps tolower defined for bytes above 127.
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// One entry: the lower-case file name that is looked up, and the DejaVu file that replaces it.
struct Mapping {
  std::string_view windowsFile;
  std::string_view dejavuFile;
};

// Stand-ins by kind: monospaced, bold proportional, proportional.
constexpr std::array<Mapping, 16> kMappings{{
    {"gulim.ttc", "DejaVuSans.ttf"},
    {"dotum.ttc", "DejaVuSans.ttf"},
    {"consola.ttf", "DejaVuSansMono.ttf"},
    {"consolab.ttf", "DejaVuSansMono-Bold.ttf"},
    {"cour.ttf", "DejaVuSansMono.ttf"},
    {"courbd.ttf", "DejaVuSansMono-Bold.ttf"},
    {"lucon.ttf", "DejaVuSansMono.ttf"},
    {"segoeui.ttf", "DejaVuSans.ttf"},
    {"segoeuib.ttf", "DejaVuSans-Bold.ttf"},
    {"seguisb.ttf", "DejaVuSans-Bold.ttf"},
    {"arial.ttf", "DejaVuSans.ttf"},
    {"arialbd.ttf", "DejaVuSans-Bold.ttf"},
    {"tahoma.ttf", "DejaVuSans.ttf"},
    {"tahomabd.ttf", "DejaVuSans-Bold.ttf"},
    {"verdana.ttf", "DejaVuSans.ttf"},
    {"verdanab.ttf", "DejaVuSans-Bold.ttf"},
}};

// Tried in this order; the first folder holding the file wins.
constexpr std::array<std::string_view, 3> kFontDirs{
    "/usr/share/fonts/truetype/dejavu",
    "/usr/share/fonts/dejavu",
    "/usr/local/share/fonts",
};

}  // namespace

std::string systemFontPath(const std::string& windowsFontFile) {
  // Accept a full Windows path as well as a bare file name.
  std::string name = windowsFontFile;
  // Both kinds of separator are stripped, so C:\Windows\Fonts\ARIAL.TTF becomes "arial.ttf". That
  // maps to DejaVuSans.ttf, which is returned as /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
  // when that file exists.
  const auto sep = name.find_last_of("\\/");
  if (sep != std::string::npos) name = name.substr(sep + 1);
  name = lower(name);

  std::string_view target;
  for (const auto& m : kMappings) {
    if (m.windowsFile == name) {
      target = m.dejavuFile;
      break;
    }
  }
  // An unlisted name returns empty without touching the file system.
  if (target.empty()) {
    return {};
  }
  for (const auto dir : kFontDirs) {
    const std::string path = joinPath(std::string(dir), std::string(target));
    if (isRegularFile(path)) return path;
  }
  return {};
}

}  // namespace tavrin::platform
