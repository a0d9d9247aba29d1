// The demo's cutscene 1, "Morning in the village" (assets/cutscenes/1):
// three stills drawn by code (the village at dawn, a house on the square,
// the lake at dusk) and its scene.txt.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tavrin::test::demo {

inline constexpr int kCutsceneStillWidth = 640;
inline constexpr int kCutsceneStillHeight = 272;

// (relative path, bytes) of every file of the cutscene, in writing order:
// 01.png, 02.png, 03.png, scene.txt. Deterministic.
std::vector<std::pair<std::string, std::vector<std::uint8_t>>> demoCutsceneFiles();

// Still n (0..2) as straight RGBA rows.
std::vector<std::uint8_t> demoCutsceneStill(int n);

}  // namespace tavrin::test::demo
