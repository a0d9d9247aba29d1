// Cutscenes: a numbered run of still pictures under "assets/cutscenes/<id>"
// (in the packed asset file or on disk) with an optional `scene.txt`, and
// the pure time line that says what to draw at any moment.
//
// scene.txt, one statement a line, '#' starting a comment:
//   shot [duration zoom scale pan flash shake]   appends a shot; numbers
//                                                left out keep the defaults
//   flashColor r g b                              each kept within 0..255
//   leadIn | fadeIn | cutFlash | barMove | outFlash | fadeOut | skipAfter S
// Keywords are case-sensitive; unknown keywords, lines without a keyword
// and statements short of numbers are ignored. Reading numbers stops at the
// first item that is not one.
#pragma once

#include <istream>
#include <string>
#include <vector>

namespace tavrin {
class AssetPack;
}

namespace tavrin::core {

struct CutsceneShot {
  double duration = 1.5;  // seconds
  double zoom = 0.08;     // growth of the size factor over the shot (1 .. 1 + zoom)
  double scale = 1.0;     // picture size relative to the box
  double pan = 0.0;       // pixels of drift, from pan / 2 right of centre to pan / 2 left
  double flash = 0.0;     // strength of the cut flash at the shot's start, 0..1
  double shake = 0.0;     // shake amplitude in pixels for the whole shot
};

struct CutsceneSpan {
  double start = 0.0;
  double end = 0.0;
};

struct Cutscene {
  int id = 0;
  std::string folder;               // pack prefix or disk folder of the stills
  std::vector<std::string> stills;  // packed entry names or disk paths, in order
  std::vector<CutsceneShot> shots;  // one per still once read
  double leadIn = 0.45;
  double fadeIn = 0.85;
  double cutFlash = 0.22;
  double barMove = 0.3;
  double outFlash = 0.3;
  double fadeOut = 0.75;
  double skipAfter = 2.0;
  int flashRed = 255;
  int flashGreen = 92;
  int flashBlue = 60;

  // Appends default shots, or drops shots from the end, until there is one
  // shot per still.
  void padShots();
  // {start, end} of every shot; the first starts after the lead-in.
  std::vector<CutsceneSpan> shotTimeline() const;
  // Lead-in, every shot, the out flash and the fade-out.
  double totalDuration() const;
};

// What to draw at one moment.
struct CutsceneFrame {
  int shot = 0;
  double zoom = 1.0;
  int pan = 0;  // subtracted from the picture's x
  int shakeX = 0;
  int shakeY = 0;
  int bar = 0;  // height of each letterbox bar
  double flash = 0.0;
  double fadeIn = 0.0;   // picture visibility, the final fade-out included
  double fadeOut = 1.0;  // 1 until the fade-out begins
  bool finished = false;
};

// True when `text` ends with `suffix`, ASCII case ignored; an empty suffix
// always matches.
bool endsWithNoCase(const std::string& text, const std::string& suffix);

// Cuts the line at its first '#', reads one word into `keyword` and then
// numbers while they read; false when there is no word.
bool splitSceneLine(const std::string& line, std::string& keyword, std::vector<double>& numbers);

// Applies every statement of the script to `cutscene`. Never throws.
void parseSceneTxt(std::istream& in, Cutscene& cutscene);

// Cutscene `id` from `folder`: the packed entries under
// "<folder without assets/>/<id>/" when the pack is open and holds a still
// there, else the disk folder "<folder>/<id>". Never fails; without stills
// the cutscene has no shots.
Cutscene readCutscene(const std::string& folder, int id, const AssetPack* pack);

// The frame at `t` seconds. `heights[i]` is still i's height fitted to the
// box; `boxHeight` the box's height in pixels.
CutsceneFrame evaluateCutscene(const Cutscene& cutscene, const std::vector<int>& heights, int boxHeight, double t);

}  // namespace tavrin::core
