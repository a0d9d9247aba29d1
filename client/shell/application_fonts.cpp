// Opening the interface fonts along their fallback lists.
#include <SDL_ttf.h>

#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

#include "client/render/font.h"
#include "client/shell/application.h"
#include "platform/system_fonts.h"

namespace tavrin::core {
namespace {

// Listed paths that start with this prefix are treated as system fonts: only the file name after
// it is looked up through the resolver, and the path is not opened as written.
constexpr const char* kSystemFontPrefix = "C:\\Windows\\Fonts\\";

// Fallback list for most interface fonts, tried in order: two system fonts first, then the asset
// folder's font as the last resort.
const std::vector<std::string> kListA{
    "C:\\Windows\\Fonts\\segoeui.ttf",
    "C:\\Windows\\Fonts\\arial.ttf",
    "assets/fonts/font.ttf",
};

// Fallback list for the pixel font, where the asset folder's fonts come before the system fonts.
const std::vector<std::string> kListB{
    "assets/fonts/tavrin_pixel.ttf", "assets/fonts/font.ttf",
    "C:\\Windows\\Fonts\\gulim.ttc", "C:\\Windows\\Fonts\\dotum.ttc",
    "C:\\Windows\\Fonts\\consola.ttf", "C:\\Windows\\Fonts\\cour.ttf",
    "C:\\Windows\\Fonts\\segoeui.ttf",
};

using FontResolver = std::function<std::string(const std::string&)>;

// A listed system font becomes the installed font standing in for it; other
// paths are the asset folder's own. Empty when nothing stands in.
std::string resolveFontPath(const std::string& listed, const FontResolver& systemFont) {
  const std::string prefix(kSystemFontPrefix);
  if (listed.compare(0, prefix.size(), prefix) == 0) {
    const std::string file = listed.substr(prefix.size());
    // With no resolver given, the platform lookup is used. For example,
    // "C:\\Windows\\Fonts\\arial.ttf" is looked up as "arial.ttf".
    return systemFont ? systemFont(file) : platform::systemFontPath(file);
  }
  return listed;
}

std::unique_ptr<resource::Font> openFirst(const std::vector<std::string>& list, int size,
                                          const FontResolver& systemFont) {
  for (const auto& listed : list) {
    const std::string path = resolveFontPath(listed, systemFont);
    if (path.empty()) continue;
    // A font that fails to open throws. The exception is swallowed and the next listed path is
    // tried.
    try {
      return std::make_unique<resource::Font>(path, size);
    } catch (const std::exception&) {
    }
  }
  // Null when every entry was unresolved or failed, so callers must check the result.
  return nullptr;
}

// Opens every member of a group from the first path that opens all sizes.
void openGroup(const std::vector<std::string>& list,
               std::initializer_list<std::pair<std::unique_ptr<resource::Font>*, int>> group,
               const FontResolver& systemFont, int style = TTF_STYLE_NORMAL) {
  for (const auto& listed : list) {
    const std::string path = resolveFontPath(listed, systemFont);
    if (path.empty()) continue;
    // Every size is opened from this path before any member is assigned, so a path that fails on
    // one size leaves the whole group untouched.
    std::vector<std::unique_ptr<resource::Font>> opened;
    try {
      for (const auto& member : group) opened.push_back(std::make_unique<resource::Font>(path, member.second, style));
    } catch (const std::exception&) {
      continue;
    }
    size_t i = 0;
    // The members are walked in the same order as when opening, so opened[i] belongs to the i-th
    // member. If no path opens every size, the members keep whatever they held before.
    for (const auto& member : group) *member.first = std::move(opened[i++]);
    return;
  }
}

}  // namespace

void Application::openFonts(const FontResolver& systemFont) {
  // Only uiFont is required. The throw below comes after pixelFont and textFont were tried, and
  // every other font may stay null.
  uiFont = openFirst(kListA, 18, systemFont);
  // Scaled sizes follow uiScale. For example, a uiScale of 2 gives this font size 28.
  pixelFont = openFirst(kListB, 14 * uiScale, systemFont);
  textFont = openFirst(kListA, 13 * uiScale, systemFont);
  if (!uiFont) {
    throw std::runtime_error(
        "Application: couldn't find a usable font (tried Windows system fonts and "
        "assets/fonts/font.ttf) - the login screen needs at least one to draw text.");
  }
  smallFont = openFirst(kListA, 12, systemFont);
  openGroup(kListA, {{&uiFontScaled, 12 * uiScale}, {&uiFontLarge, 15 * uiScale}, {&chatFont, 14 * uiScale}},
            systemFont);
  // The bold group uses fixed sizes that are not scaled.
  openGroup(kListA, {{&boldFont, 14}, {&titleFont, 19}}, systemFont, TTF_STYLE_BOLD);
}

}  // namespace tavrin::core
