// The settings file: every value read through each getter, and the values
// saved and loaded again. The input is the file's text before masking, so
// that mutations work on the text; it is masked before it is written.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "client/shell/settings_store.h"
#include "config/build_settings.h"
#include "tests/fuzz/fuzz_target.h"

namespace tavrin::fuzz {

namespace {

// The same mask byte unmasks the file on load and masks it on save, so a file saved here loads
// back under the same byte.
constexpr std::uint8_t kMask = config::kFileMaskByte;

// XORs every byte with the mask. Applying it twice gives back the original bytes, which is how the
// plain fuzz text becomes a file the store can unmask.
std::vector<std::uint8_t> masked(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> out(data, data + size);
  for (std::uint8_t& b : out) b ^= kMask;
  return out;
}

}  // namespace

int fuzzSettingsFile(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> file = masked(data, size);
  const std::string path = writeFuzzInput(file.data(), file.size(), "settings.tvs");
  core::SettingsStore store;
  store.load(path, kMask);
  // Loading on its own must not count as a change to the store.
  fuzzCheck(!store.dirty(), "loading marked the store dirty");

  core::SettingsStore copy;
  std::uint64_t sum = 0;
  // Each loaded value is read through every getter. The numeric results only feed the consumed
  // sum, except where parseSettingsInt accepts the text: then getInt must return that same number.
  for (const auto& [key, value] : store.values()) {
    fuzzCheck(store.getString(key, "") == value, "getString differs from the stored value");
    sum += static_cast<std::uint64_t>(store.getInt(key, 0)) + store.getBool(key, false) +
           static_cast<std::uint64_t>(store.getIntInRange(key, 5, -10, 10));
    int parsed = 0;
    if (core::parseSettingsInt(value, parsed)) fuzzCheck(store.getInt(key, 0) == parsed, "getInt differs from the parse");
    // Rebuilding the values in a fresh store through setString gives the save below the loaded
    // values to write.
    copy.setString(key, value);
  }
  fuzzConsume(sum);

  if (copy.dirty()) {
    const std::string savedPath = fuzzScratchFolder() + "/saved.tvs";
    fuzzCheck(copy.save(savedPath, kMask), "the settings could not be saved");
    core::SettingsStore reloaded;
    reloaded.load(savedPath, kMask);
    // The reloaded store must hold exactly the copy's values, so whatever load accepted must
    // survive a save and a second load.
    fuzzCheck(reloaded.values() == copy.values(), "saved settings load back differently");
  }
  return 0;
}

FuzzSeeds settingsFileSeeds() {
  const auto text = [](const std::string& s) { return std::vector<std::uint8_t>(s.begin(), s.end()); };
  // Seeds start with the TSET1 line. They cover extra and missing equals signs, an empty key and
  // value, CRLF, a repeated key, an overflowing number, a padded signed number, trailing junk, no
  // final newline, and the header alone.
  return {
      text("TSET1\nwindow.width=1280\nsound=1\nmusic.volume=-12\nname=Tavrin Kelmo\n"),
      text("TSET1\na=b=c\n=skipped\nno equals sign\n\nempty=\ncrlf=5\r\ndup=first\ndup=second\n"),
      text("TSET1\nbig=99999999999999999999\nsigned=  +42\nbad=4x\nlast=no newline"),
      text("TSET1\n"),
  };
}

}  // namespace tavrin::fuzz
