// The client's persistent settings: text pairs kept in key order, loaded from
// and saved to the masked settings file.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace tavrin::core {

class SettingsStore {
 public:
  bool getBool(const std::string& key, bool def) const;
  // Base-10 integer with optional leading blanks and sign, saturated to the
  // 32-bit limits; the default when absent, empty, or not wholly a number.
  int getInt(const std::string& key, int def) const;
  // getInt, but the default when the value lies outside [lo, hi].
  int getIntInRange(const std::string& key, int def, int lo, int hi) const;
  std::string getString(const std::string& key, const std::string& def) const;

  void setBool(const std::string& key, bool value);
  void setInt(const std::string& key, int value);
  // Ignored for an empty key, a key holding CR, LF or '=', or a value holding
  // CR or LF. Marks the store dirty only when the stored text changes.
  void setString(const std::string& key, const std::string& value);

  // Merges the file into the store. A missing, short or foreign file changes
  // nothing. Does not touch the dirty flag.
  void load(const std::string& path, std::uint8_t mask);
  // Writes the store when dirty; true only when the file was written. The
  // file is replaced atomically (temporary file, then rename).
  bool save(const std::string& path, std::uint8_t mask);

  bool dirty() const { return dirty_; }
  const std::map<std::string, std::string>& values() const { return values_; }

 private:
  bool setRaw(const std::string& key, const std::string& value);

  std::map<std::string, std::string> values_;
  bool dirty_ = false;
};

// Parses a whole decimal integer as the settings file stores it: leading
// white space and a sign accepted, saturated to the 32-bit limits. False when
// no digit was read or anything follows the number.
bool parseSettingsInt(const std::string& text, int& out);

}  // namespace tavrin::core
