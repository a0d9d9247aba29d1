// The cutscene script (scene.txt): any text, parsed for a cutscene of three
// stills and then played through its whole time line. The shots always
// match the stills, the flash colour stays within 0..255, and every frame
// names a shot that exists, has bars within the box and flash and fades
// within 0..1, whatever times and shot values the script gives.
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "client/world/cutscene.h"
#include "tests/fuzz/fuzz_target.h"

namespace tavrin::fuzz {

namespace {

void checkFrame(const core::Cutscene& c, const std::vector<int>& heights, int boxHeight, double t) {
  const core::CutsceneFrame f = core::evaluateCutscene(c, heights, boxHeight, t);
  fuzzCheck(f.shot >= 0 && static_cast<std::size_t>(f.shot) < c.shots.size(), "a frame names a shot that is not there");
  fuzzCheck(f.bar >= 0 && f.bar <= boxHeight / 2, "a letterbox bar lies outside the box");
  for (double v : {f.flash, f.fadeIn, f.fadeOut}) fuzzCheck(v >= 0.0 && v <= 1.0, "a flash or fade outside 0..1");
  fuzzConsume(static_cast<std::uint64_t>(f.pan) + static_cast<std::uint64_t>(f.shakeX) +
              static_cast<std::uint64_t>(f.shakeY) + (f.finished ? 1u : 0u) + (f.zoom > 1.0 ? 1u : 0u));
}

}  // namespace

int fuzzSceneScript(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  core::Cutscene c;
  c.stills = {"0.png", "1.png", "2.png"};
  std::istringstream in(text);
  core::parseSceneTxt(in, c);
  const std::size_t parsedShots = c.shots.size();
  c.padShots();
  fuzzCheck(c.shots.size() == c.stills.size(), "padding left the shots unequal to the stills");
  for (int v : {c.flashRed, c.flashGreen, c.flashBlue}) fuzzCheck(v >= 0 && v <= 255, "a flash colour outside 0..255");
  fuzzConsume(parsedShots);

  std::vector<double> moments{-1.0, 0.0, 0.1, 1.0, 2.5, 5.0, 1e9, c.totalDuration(), c.skipAfter};
  for (const core::CutsceneSpan& span : c.shotTimeline()) {
    for (double t : {span.start, span.start + 0.05, span.end - 0.01, span.end, span.end + c.outFlash}) moments.push_back(t);
  }
  for (double t : moments) {
    checkFrame(c, {720, 360, 1}, 720, t);
    checkFrame(c, {0, 5000}, 16, t);
  }

  std::string keyword;
  std::vector<double> numbers;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (core::splitSceneLine(line, keyword, numbers)) fuzzCheck(!keyword.empty(), "a statement without a keyword");
  }
  return 0;
}

FuzzSeeds sceneScriptSeeds() {
  const auto text = [](const std::string& s) { return std::vector<std::uint8_t>(s.begin(), s.end()); };
  return {
      text("# a dawn over the village\nleadIn 0.6\nfadeIn 1.2\nshot 2.5 0.1 1.0 40 0 0\n"
           "shot 2.0 0.05 1.1 -30 0.8 2\nshot 3 0 1.2 0 1 0\nflashColor 255 220 160\nskipAfter 1.5\n"),
      text("shot\nshot\nshot\nshot\nshot\n"),
      text("flashColor 300 -5 127.6\nflashColor 10 20\nleadIn\nleadIn 1 # comment\n"),
      text("shot 0\nshot 0 0 0 0 0 0\nshot -2 -1 -1 -100 -1 -5\nbarMove 0\ncutFlash 0\noutFlash 0\nfadeOut 0\n"),
      text("shot 1e300 1e300 1e300 1e300 1e300 1e300\nleadIn -1e300\nfadeIn 1e-300\r\nshot 1.5abc 9\nSHOT 3\n\t\n#"),
  };
}

}  // namespace tavrin::fuzz
