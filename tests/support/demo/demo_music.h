// The demo's music, synthesised by code: the login theme (Ogg Vorbis, mixer
// music) and the lake map's two tunes (MP3, encoded with LAME) in the first
// music archive with the playlist the map asks for.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tavrin::test::demo {

inline constexpr int kMusicRate = 22050;

// The number the demo map asks the music player for: playlist 10 of the
// two lake tunes, tracks 1 and 2.
inline constexpr int kDemoMapMusic = 10;
inline constexpr int kDemoLakeTunes[] = {1, 2};

// Mono PCM of the melody `notes` (MIDI note numbers, 0 a rest), each lasting
// `beatSeconds`, played on a soft plucked voice over a held bass note.
std::vector<std::int16_t> synthesiseTune(const std::vector<int>& notes, double beatSeconds, int bassNote);

std::vector<std::uint8_t> loginTheme();                // Ogg Vorbis
std::vector<std::uint8_t> lakeTune(int track);         // MP3 of track 1 or 2
// mus000.dat: both lake tunes and their playlist 00000010.lst.
std::vector<std::uint8_t> demoMusicArchive();

}  // namespace tavrin::test::demo
