// Interface option keys and the normalisers of the two render settings.
#pragma once

#include <string>

namespace tavrin::core {

// Number of option switches held by the Application; 0..11 are stored in the
// settings file, 12 and 13 are server-side switches and never stored.
inline constexpr int kOptionCount = 14;
inline constexpr int kStoredOptionCount = 12;

inline constexpr int kOptionShowDamage = 0;
inline constexpr int kOptionPlayerNames = 1;
inline constexpr int kOptionMobNames = 2;
inline constexpr int kOptionNpcNames = 3;
inline constexpr int kOptionPlayerHealthBar = 4;
inline constexpr int kOptionMobHealthBar = 5;
inline constexpr int kOptionSpellAnimation = 6;
inline constexpr int kOptionMusic = 7;
inline constexpr int kOptionSound = 8;
inline constexpr int kOptionShadow = 9;
inline constexpr int kOptionSeeThrough = 10;
inline constexpr int kOptionScreenShake = 11;
inline constexpr int kOptionListenShout = 12;
inline constexpr int kOptionListenWhisper = 13;

// Settings key of option 0..11; "option.unknown" for any other number.
std::string optionSettingKey(int option);

// Renderer driver name for renderer creation; empty means SDL chooses.
std::string normalizeRenderDriver(const std::string& text);
// Canonical SDL driver name of an alias.
std::string renderDriverAlias(const std::string& text);
// "0", "1", "2" or empty.
std::string normalizeScaleQuality(const std::string& text);
// "1" for the Direct3D 11 renderer, "0" for every other.
std::string scaleQualityForDriver(const std::string& rendererName);

// A stored login name fit for the ID field: 1..64 bytes, none below 32 or 127.
bool isFitLoginName(const std::string& name);

}  // namespace tavrin::core
