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

// Exit status of the client when its display went away under it (the X
// server ended or the connection to it broke): the settings were saved and
// the process ended at once. Default 3; scripts that run the client (the
// soak tool, the display-loss test) tell it from a crash (signal) or a
// failed start (1) by this value.
inline constexpr int kDisplayLostExitCode = 3;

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

// Scrambling of the packed asset file: the byte at absolute file position p
// is stored XORed with
//   uint8(kPackScrambleAddend - p * kPackScrambleMultiplier) ^ kPackScrambleXor.
// Defaults 0xA7, 0x3D (odd, so the key runs through all 256 values every
// 256 bytes) and 0x5C. The tool that writes the pack uses the same three
// values; a pack written with others reads as not a pack.
inline constexpr std::uint8_t kPackScrambleAddend = 0xA7;
inline constexpr std::uint8_t kPackScrambleMultiplier = 0x3D;
inline constexpr std::uint8_t kPackScrambleXor = 0x5C;

// ---------------------------------------------------------------------------
// Item and effect tables
// ---------------------------------------------------------------------------

// Descrambling of the item table "ITEM.TBL" of misc.dat and of the effect
// table "effect.tbl" of efx.dat: 27 key bytes and a 32-bit start value. Stored block
// i (8 bytes) begins at key position (kItemTableStartValue - 4 * i) mod 27 in
// unsigned 32-bit arithmetic, and its bytes use the positions below that,
// one by one, wrapping from 0 to 26 (client/assets/item_table.h).
// Defaults: the 27 bytes below and 0x66B9F8AF. The demo data generator and
// the test writers scramble with the same values; a table scrambled with
// other values reads as damaged, which leaves every icon on palette 0.
inline constexpr std::uint8_t kItemTableKey[27] = {0xC0, 0x6A, 0x91, 0x72, 0xD9, 0x0F, 0x86, 0x24, 0xC7,
                                                   0x78, 0xD7, 0x98, 0xDC, 0x85, 0x7E, 0xB2, 0x0B, 0x2C,
                                                   0x80, 0x51, 0xBB, 0xFF, 0xE4, 0x83, 0xEF, 0xBC, 0xDC};
inline constexpr std::uint32_t kItemTableStartValue = 0x66B9F8AFu;

// ---------------------------------------------------------------------------
// Effects
// ---------------------------------------------------------------------------

// Largest width and height, in pixels, of a picture of an image effect.
// Default 4096 (effects cover at most a screen); a PNG whose header names a
// larger size is skipped like a damaged file, so that a bad header cannot
// ask for gigabytes when the frame is shown.
inline constexpr int kMaxEffectImageSide = 4096;

// ---------------------------------------------------------------------------
// Actors (character parts)
// ---------------------------------------------------------------------------

// Largest width and height, in pixels, of a decoded character part frame
// and of a composed character image. Default 1024 (a character is about
// 100 pixels tall); larger frames in a part archive are treated as damaged
// and not decoded, so a bad frame record cannot ask for gigabytes.
inline constexpr int kMaxCharacterImageSide = 1024;

// ---------------------------------------------------------------------------
// Actors (monsters and mounts)
// ---------------------------------------------------------------------------

// Largest width and height, in pixels, of a monster, NPC or mount frame that
// is decoded. Default 1024 (the largest monsters are a few hundred pixels);
// a larger frame in the monster archives is treated as damaged and drawn
// as nothing, so that neither it nor its ground shadow (about 1.6 times as
// wide) can ask for gigabytes.
inline constexpr int kMaxMonsterImageSide = 1024;

// ---------------------------------------------------------------------------
// Network (login and map servers)
// ---------------------------------------------------------------------------

// Login server reached when the settings name none. Default "127.0.0.1"
// until a public server exists; the settings key kLoginHostSettingKey
// overrides it.
inline constexpr const char* kDefaultLoginServerAddress = "127.0.0.1";
inline constexpr std::uint16_t kLoginServerPort = 2000;

// Client version announced in the version handshake. Default 750; the
// login server refuses other values.
inline constexpr std::uint16_t kClientVersion = 750;

// Settings-file keys the application reads for the network side: the login
// server host (dotted IPv4 text or a host name) and the servers' Ed25519
// public key (64 hexadecimal digits; anything else falls back to the key
// assembled from the pieces below).
inline constexpr const char* kLoginHostSettingKey = "net.loginHost";
inline constexpr const char* kServerKeySettingKey = "net.serverKey";
// Settings-file key of the login server's port (1..65535); absent or out of
// range means kLoginServerPort. Local test servers listen elsewhere.
inline constexpr const char* kLoginPortSettingKey = "net.loginPort";

// Static packet key: 9 printable ASCII bytes XORed over the bodies of the
// frames of the fixed opcode lists, in both directions and on both servers.
// Default "6ndn8OmnY". Must equal the servers' value.
inline constexpr char kStaticPacketKey[10] = "6ndn8OmnY";

// Salt masks of the per-frame keys: a 16-bit and an 8-bit mask for frames
// the client sends, another pair for frames the servers send. Defaults
// 0x075E/0x08 and 0x7AEC/0x1F. Must equal the servers' values.
inline constexpr std::uint16_t kSendSaltMask16 = 0x075E;
inline constexpr std::uint8_t kSendSaltMask8 = 0x08;
inline constexpr std::uint16_t kReceiveSaltMask16 = 0x7AEC;
inline constexpr std::uint8_t kReceiveSaltMask8 = 0x1F;

// 32-bit tag sent big-endian after the 32 challenge bytes of every identity
// challenge. Default 0x6A44F019. Must be the value the servers expect.
inline constexpr std::uint32_t kIdentityChallengeTag = 0x6A44F019u;

// Pieces of the game servers' Ed25519 public key, assembled at run time:
// word k = mix(seed k) XOR mask k, stored little-endian at bytes 8k..8k+7,
// where mix uses the two odd multipliers. The defaults assemble the key
// e05e105c903ed003059a273a676f30f3599c49c9e83ff65e8d7a75344030083e, whose
// private half is held by the server operators and not by this repository.
// Changing any piece changes the key; the settings key kServerKeySettingKey
// overrides the assembled key.
inline constexpr std::uint64_t kServerKeyMixMultiplierA = 0x427C7D366DA5E145ull;
inline constexpr std::uint64_t kServerKeyMixMultiplierB = 0x74161814CD9E0767ull;
inline constexpr std::uint32_t kServerKeySeeds[4] = {0xA65622C7u, 0x44CC613Fu, 0xCD868A5Au,
                                                     0x624B4B26u};
inline constexpr std::uint64_t kServerKeyMasks[4] = {0xC38DBBAE4544DB64ull, 0x7C02C7F185913175ull,
                                                     0x651DBA72DE85AB17ull, 0xC1179D2CD1E24AA5ull};

// ---------------------------------------------------------------------------
// Updater
// ---------------------------------------------------------------------------

// Settings file of the updater, in the game folder beside it. Lines of
// key=value (`host`, `port`, `ca_file`); '#' starts a comment.
inline constexpr const char* kUpdaterSettingsFileName = "patcher.cfg";

// Update server used when the settings file names none. The ".invalid"
// domain never resolves, so an installation without settings starts the
// client unpatched instead of asking some unknown host.
inline constexpr const char* kUpdateServerDefaultHost = "updates.tavrin-kelmo.invalid";

// Port of the update server when the settings file names none.
inline constexpr std::uint16_t kUpdateServerDefaultPort = 443;

// Lock file in the game folder held (flock) by the updater that works on
// that installation; a second updater waits for it. Default "Patcher.lock".
inline constexpr const char* kUpdaterLockFileName = "Patcher.lock";

}  // namespace tavrin::config
