/*
 * Maps interface option numbers to their settings keys, and reduces render settings typed by the
 * user to the names and values used for renderer creation. All text first goes through
 * workingText, so " D3D 11" and "d3d11" read alike. normalizeRenderDriver handles the empty and
 * automatic cases itself and passes anything else on to renderDriverAlias.
 */
#include "client/shell/ui_options.h"

#include <array>
#include <string_view>

namespace tavrin::core {
namespace {

// Blanks and tabs removed anywhere, A-Z lower-cased, other bytes kept.
std::string workingText(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == ' ' || c == '\t') continue;
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    out += c;
  }
  return out;
}

bool oneOf(const std::string& s, std::initializer_list<std::string_view> list) {
  for (auto v : list) {
    if (s == v) return true;
  }
  return false;
}

// The array is indexed by the header's kOption constants 0..11, so its order must match them.
constexpr std::array<const char*, 12> kOptionKeys{
    "option.showDamage",   "option.playerNames",     "option.mobNames",       "option.npcNames",
    "option.playerHealthBar", "option.mobHealthBar", "option.spellAnimation", "option.music",
    "option.sound",        "option.shadow",          "option.seeThrough",     "option.screenShake",
};

}  // namespace

std::string optionSettingKey(int option) {
  // Options 12 and 13, and any number outside 0..11, give "option.unknown".
  if (option < 0 || option >= static_cast<int>(kOptionKeys.size())) return "option.unknown";
  return kOptionKeys[static_cast<size_t>(option)];
}

std::string normalizeRenderDriver(const std::string& text) {
  const std::string w = workingText(text);
  // Empty or all-blank text picks "direct3d11". "auto", "sdl", "bawaan" and "default" return an
  // empty name instead.
  if (w.empty()) return "direct3d11";
  if (oneOf(w, {"auto", "sdl", "bawaan", "default"})) return {};
  return renderDriverAlias(w);
}

std::string renderDriverAlias(const std::string& text) {
  const std::string w = workingText(text);
  if (w.empty()) return {};
  if (oneOf(w, {"d3d11", "direct3d11", "11"})) return "direct3d11";
  if (oneOf(w, {"d3d12", "direct3d12", "12"})) return "direct3d12";
  if (oneOf(w, {"d3d9", "d3d", "direct3d", "9"})) return "direct3d";
  if (oneOf(w, {"gl", "opengl"})) return "opengl";
  if (oneOf(w, {"gles2", "opengles2"})) return "opengles2";
  if (oneOf(w, {"sw", "software"})) return "software";
  // An unknown name passes through in its reduced form, so "Vulkan" becomes "vulkan".
  return w;
}

std::string normalizeScaleQuality(const std::string& text) {
  const std::string w = workingText(text);
  if (oneOf(w, {"0", "nearest", "point"})) return "0";
  if (oneOf(w, {"1", "linear", "smooth"})) return "1";
  if (oneOf(w, {"2", "best", "anisotropic"})) return "2";
  // Any text outside the three groups, including empty text, gives an empty result.
  return {};
}

std::string scaleQualityForDriver(const std::string& rendererName) {
  return rendererName == "direct3d11" ? "1" : "0";
}

bool isFitLoginName(const std::string& name) {
  if (name.empty() || name.size() > 64) return false;
  for (unsigned char c : name) {
    // Control bytes and DEL make the name unfit; bytes 128 and above are accepted.
    if (c < 32 || c == 127) return false;
  }
  return true;
}

}  // namespace tavrin::core
