// The image effects of the effect library: PNG frames below "effects/<n>/"
// in the packed asset file and in the effects folder on disk.
//
// Layout of one effect: effect.txt (optional settings), front/*.png (front
// list), back/*.png (back list), and *.png directly below the effect (the
// front list, used only when front/ and back/ gave no frame).
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <system_error>

#include "client/effects/effect_library.h"
#include "client/effects/png_frame.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPackedPrefix = "effects/";
constexpr std::uintmax_t kMaxPngFileBytes = 0x7FFFFFFF;

void loopWhole(EffectFrameList& list) {
  if (list.frames.empty()) return;
  list.loopStart = 0;
  list.loopEnd = static_cast<int>(list.frames.size()) - 1;
}

// The whole file, or nothing when it cannot be read or its size is 0 or
// not below 2 GiB.
std::vector<std::uint8_t> readPngFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return {};
  const std::streamoff size = in.tellg();
  if (size <= 0 || static_cast<std::uintmax_t>(size) > kMaxPngFileBytes) return {};
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) return {};
  return bytes;
}

}  // namespace

void EffectLibrary::addPngFrame(std::vector<std::uint8_t> bytes, int offsetX, int offsetY, int delay,
                                EffectFrameList& list) {
  const int id = kPngFrameBase + static_cast<int>(pngFrames.size());
  pngFrames.push_back({std::move(bytes), offsetX, offsetY});
  list.frames.push_back({id, delay, 1.0f});
}

void EffectLibrary::placeImageEffect(int n, const EffectSettings& settings, EffectAnimation effect) {
  if (settings.loop != 0) {
    loopWhole(effect.front);
    loopWhole(effect.back);
  }
  const auto index = static_cast<std::size_t>(n);
  if (effects.size() <= index) effects.resize(index + 1);
  effects[index] = std::move(effect);
}

std::vector<int> EffectLibrary::loadPackedEffects() {
  std::vector<int> filled;
  if (assets == nullptr || !assets->isOpen()) return filled;

  const std::string prefix = kPackedPrefix;
  std::map<int, std::vector<std::string>> byNumber;
  for (std::string& name : assets->list(prefix)) {
    const std::size_t slash = name.find('/', prefix.size());
    if (slash == std::string::npos) continue;
    int n = 0;
    if (!parseEffectNumber(name.substr(prefix.size(), slash - prefix.size()), n)) continue;
    byNumber[n].push_back(std::move(name));
  }

  for (const auto& [n, names] : byNumber) {
    EffectSettings settings;
    // The rest of each name is taken after the number written without
    // leading zeros, so the names of a folder "007" match no layout entry.
    const std::string effectPrefix = prefix + std::to_string(n) + "/";
    std::vector<const std::string*> front;
    std::vector<const std::string*> back;
    std::vector<const std::string*> direct;
    for (const std::string& name : names) {
      if (name.size() < effectPrefix.size()) continue;
      const std::string rest = name.substr(effectPrefix.size());
      if (rest == "effect.txt") {
        std::vector<std::uint8_t> text;
        if (assets->read(name, text)) {
          std::istringstream in(std::string(text.begin(), text.end()));
          parseEffectTxt(in, settings);
        }
      } else if (rest.starts_with("front/") && endsWithPng(rest)) {
        front.push_back(&name);
      } else if (rest.starts_with("back/") && endsWithPng(rest)) {
        back.push_back(&name);
      } else if (rest.find('/') == std::string::npos && endsWithPng(rest)) {
        direct.push_back(&name);
      }
    }

    auto addFrames = [&](const std::vector<const std::string*>& frameNames, EffectFrameList& list) {
      for (const std::string* name : frameNames) {
        std::vector<std::uint8_t> bytes;
        if (!assets->read(*name, bytes) || !acceptEffectPng(bytes.data(), bytes.size())) continue;
        addPngFrame(std::move(bytes), settings.offsetX, settings.offsetY, settings.delay, list);
      }
    };
    EffectAnimation effect;
    addFrames(front, effect.front);
    addFrames(back, effect.back);
    if (effect.front.frames.empty() && effect.back.frames.empty()) addFrames(direct, effect.front);
    if (effect.front.frames.empty() && effect.back.frames.empty()) continue;
    placeImageEffect(n, settings, std::move(effect));
    filled.push_back(n);
  }
  return filled;
}

void EffectLibrary::scanFrameFolder(const EffectSettings& settings, const std::string& folder, EffectFrameList& list) {
  if (!fs::is_directory(folder)) return;
  std::vector<fs::path> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    if (endsWithPng(entry.path().extension().string())) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) { return a.native() < b.native(); });
  for (const fs::path& file : files) {
    std::vector<std::uint8_t> bytes = readPngFile(file);
    if (!acceptEffectPng(bytes.data(), bytes.size())) continue;
    addPngFrame(std::move(bytes), settings.offsetX, settings.offsetY, settings.delay, list);
  }
}

void EffectLibrary::loadEffectFolders(const std::vector<int>& filled) {
  const std::string folder = effectsDir.empty() ? dataDir + "/../effects" : effectsDir;
  std::error_code error;
  if (!fs::is_directory(folder, error)) return;
  fs::directory_iterator it(folder, error);
  // An effects folder that cannot be listed is skipped; the effects of the
  // tables and the packed asset file stay.
  for (; !error && it != fs::directory_iterator(); it.increment(error)) {
    const fs::directory_entry& entry = *it;
    const std::string name = entry.path().filename().string();
    int n = 0;
    if (!parseEffectNumber(name, n) || std::binary_search(filled.begin(), filled.end(), n)) continue;
    std::error_code statusError;
    if (!entry.is_directory(statusError)) continue;

    const std::string effectFolder = entry.path().string();
    const std::size_t framesBefore = pngFrames.size();
    EffectSettings settings;
    EffectAnimation effect;
    try {
      std::ifstream text(effectFolder + "/effect.txt");
      if (text.is_open()) parseEffectTxt(text, settings);
      scanFrameFolder(settings, effectFolder + "/front", effect.front);
      scanFrameFolder(settings, effectFolder + "/back", effect.back);
      if (effect.front.frames.empty() && effect.back.frames.empty()) {
        scanFrameFolder(settings, effectFolder, effect.front);
      }
    } catch (const fs::filesystem_error&) {
      // A folder that cannot be walked is skipped whole, with the frames it
      // had already given; the other effects still load.
      pngFrames.resize(framesBefore);
      continue;
    }
    if (effect.front.frames.empty() && effect.back.frames.empty()) continue;
    placeImageEffect(n, settings, std::move(effect));
  }
}

}  // namespace tavrin
