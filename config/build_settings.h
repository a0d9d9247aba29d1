// Build settings: every value the client and the updater must agree on with
// their data files or their servers, and which is ours to choose, lives here.
// Each value carries its default and what depends on it. Changing one breaks
// compatibility with files or peers written with the old value.
#pragma once

#include <cstdint>

namespace tavrin::config {

// ---------------------------------------------------------------------------
// Programs and the updater hand-off
// ---------------------------------------------------------------------------

// File names of the two programs in the installation folder.
inline constexpr const char* kClientProgramName = "Tavrin Kelmo";
inline constexpr const char* kUpdaterProgramName = "Patcher";

// Environment variables shared by client and updater.
inline constexpr const char* kPatchedEnvVar = "TAVRIN_KELMO_PATCHED";
inline constexpr const char* kParentPidEnvVar = "TAVRIN_KELMO_INDUK";

// ---------------------------------------------------------------------------
// Settings file and map cache
// ---------------------------------------------------------------------------

// Settings file, relative to the working folder.
inline constexpr const char* kSettingsPath = "settings/tavrin.tvs";

// One byte XORed over the whole settings file and over the payload of every
// map cache file. Default 0x5A. Files written with another value read as
// foreign (ignored) after a change.
inline constexpr std::uint8_t kFileMaskByte = 0x5A;

// ---------------------------------------------------------------------------
// Assets (packed asset file)
// ---------------------------------------------------------------------------

// ---------------------------------------------------------------------------
// Network (login and map servers)
// ---------------------------------------------------------------------------

// ---------------------------------------------------------------------------
// Updater
// ---------------------------------------------------------------------------

}  // namespace tavrin::config
