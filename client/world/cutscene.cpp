/*
 * Loads a cutscene, made of PNG stills plus an optional scene.txt script, and turns a time into
 * the values for drawing one frame. readCutscene first looks in the asset pack under folder/id/
 * and falls back to that directory on disk, where the stills are sorted by path. In both cases
 * padShots leaves exactly one shot per still. parseSceneTxt fills the shots and the timing fields
 * line by line. evaluateCutscene places time t on the timeline (lead-in, then the shots back to
 * back, then the out flash and the fade-out) and derives pan, shake, zoom, bar size, flash and
 * fades from it.
 */
#include "client/world/cutscene.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <locale>
#include <sstream>

#include "client/assets/asset_pack.h"

namespace tavrin::core {
namespace {

constexpr double kTiny = 0.000001;

// Nearest int; values beyond int's range stop at its ends, NaN is 0.
int roundToInt(double v) {
  if (std::isnan(v)) return 0;
  if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(std::lround(v));
}

int limitInt(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

// 0 .. 1; NaN counts as 0.
double unit(double x) { return x > 0.0 ? (x < 1.0 ? x : 1.0) : 0.0; }

// Smoothstep 3u² - 2u³ on the clamped input: 0 at 0, 0.5 at 0.5, 1 at 1, with flat ends.
double smooth(double x) {
  const double u = unit(x);
  return u * u * (3.0 - 2.0 * u);
}

// Still i's height at the given size factor, within 1 .. H (H itself for a
// still without a height).
int pictureHeight(const Cutscene& c, const std::vector<int>& heights, int H, std::size_t i, double factor) {
  if (i >= heights.size()) return H;
  // For example, height 400 at scale 1 and factor 1.2 gives 480, which is then cut to H.
  return limitInt(roundToInt(heights[i] * c.shots[i].scale * factor), 1, H);
}

int colourValue(double v) {
  const double limited = v > 0.0 ? (v < 255.0 ? v : 255.0) : 0.0;
  // Clamps to 0..255 and rounds to nearest; NaN fails the first test and gives 0.
  return static_cast<int>(limited + 0.5);
}

}  // namespace

// Extra shots beyond the stills are dropped and missing ones are default-constructed, so after
// reading there are as many shots as stills.
void Cutscene::padShots() { shots.resize(stills.size()); }

std::vector<CutsceneSpan> Cutscene::shotTimeline() const {
  std::vector<CutsceneSpan> spans;
  spans.reserve(shots.size());
  // Shots follow each other with no gap after the lead-in; leadIn 1 with durations 2 and 3 gives
  // spans 1..3 and 3..6.
  double start = leadIn;
  for (const CutsceneShot& shot : shots) {
    spans.push_back({start, start + shot.duration});
    start += shot.duration;
  }
  return spans;
}

double Cutscene::totalDuration() const {
  double total = leadIn;
  for (const CutsceneShot& shot : shots) total += shot.duration;
  // The out flash and the fade-out come after the last shot's end.
  return total + outFlash + fadeOut;
}

bool endsWithNoCase(const std::string& text, const std::string& suffix) {
  if (suffix.size() > text.size()) return false;
  const std::size_t from = text.size() - suffix.size();
  for (std::size_t i = 0; i < suffix.size(); ++i) {
    auto lower = [](char ch) { return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch; };
    if (lower(text[from + i]) != lower(suffix[i])) return false;
  }
  return true;
}

bool splitSceneLine(const std::string& line, std::string& keyword, std::vector<double>& numbers) {
  // Everything from '#' on is ignored. The classic locale keeps '.' as the decimal point whatever
  // the user's locale. Number reading stops at the first token that is not a number.
  std::istringstream in(line.substr(0, line.find('#')));
  in.imbue(std::locale::classic());
  keyword.clear();
  // A blank or comment-only line has no keyword and is skipped.
  if (!(in >> keyword)) return false;
  numbers.clear();
  double v = 0.0;
  while (in >> v) numbers.push_back(v);
  return true;
}

void parseSceneTxt(std::istream& in, Cutscene& c) {
  std::string line;
  std::string keyword;
  std::vector<double> n;
  while (std::getline(in, line)) {
    if (!splitSceneLine(line, keyword, n)) continue;
    if (keyword == "shot") {
      CutsceneShot shot;
      double* fields[] = {&shot.duration, &shot.zoom, &shot.scale, &shot.pan, &shot.flash, &shot.shake};
      // Numbers fill duration, zoom, scale, pan, flash and shake in that order; missing ones keep
      // CutsceneShot's defaults and extra ones are ignored.
      for (std::size_t i = 0; i < n.size() && i < std::size(fields); ++i) *fields[i] = n[i];
      c.shots.push_back(shot);
    } else if (keyword == "flashColor") {
      // A colour line with fewer than three numbers is ignored.
      if (n.size() < 3) continue;
      c.flashRed = colourValue(n[0]);
      c.flashGreen = colourValue(n[1]);
      c.flashBlue = colourValue(n[2]);
    } else {
      const std::pair<const char*, double*> times[] = {
          {"leadIn", &c.leadIn},     {"fadeIn", &c.fadeIn},   {"cutFlash", &c.cutFlash},
          {"barMove", &c.barMove},   {"outFlash", &c.outFlash}, {"fadeOut", &c.fadeOut},
          {"skipAfter", &c.skipAfter},
      };
      for (const auto& [name, field] : times) {
        // Unknown keywords, and timing keywords with no number, change nothing.
        if (keyword == name && !n.empty()) *field = n[0];
      }
    }
  }
}

Cutscene readCutscene(const std::string& folder, int id, const AssetPack* pack) {
  Cutscene c;
  c.id = id;
  const std::string number = std::to_string(id);

  // The pack is used only if it yields at least one still; otherwise the disk folder is tried.
  if (pack != nullptr && pack->isOpen()) {
    const std::string prefix = AssetPack::normalizeName(folder) + "/" + number + "/";
    std::vector<std::string> stills;
    std::string script;
    for (const std::string& name : pack->list(prefix)) {
      if (endsWithNoCase(name, ".png")) {
        stills.push_back(name);
      } else if (endsWithNoCase(name, "/scene.txt")) {
        script = name;
      }
    }
    if (!stills.empty()) {
      c.folder = prefix;
      c.stills = std::move(stills);
      std::vector<std::uint8_t> bytes;
      if (!script.empty() && pack->read(script, bytes)) {
        std::istringstream in(std::string(bytes.begin(), bytes.end()));
        parseSceneTxt(in, c);
      }
      c.padShots();
      return c;
    }
  }

  namespace fs = std::filesystem;
  const std::string dir = folder + "/" + number;
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return c;
  c.folder = dir;
  // An iteration error ends the scan, and entries that are not regular files are skipped.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code typeError;
    if (!it->is_regular_file(typeError)) continue;
    if (endsWithNoCase(it->path().extension().string(), ".png")) c.stills.push_back(it->path().string());
  }
  // Order is by path string, so "10.png" comes before "2.png".
  std::sort(c.stills.begin(), c.stills.end());
  std::ifstream script(dir + "/scene.txt", std::ios::binary);
  if (script) parseSceneTxt(script, c);
  c.padShots();
  return c;
}

CutsceneFrame evaluateCutscene(const Cutscene& c, const std::vector<int>& heights, int H, double t) {
  CutsceneFrame f;
  // With no shots there is nothing to show, so the frame is finished at once.
  if (c.shots.empty()) {
    f.finished = true;
    return f;
  }
  const std::vector<CutsceneSpan> spans = c.shotTimeline();
  const double s0 = spans.front().start;
  const double end = spans.back().end;

  // The current shot: the last one that has started.
  std::size_t v = 0;
  for (std::size_t i = 0; i < spans.size(); ++i) {
    if (spans[i].start <= t) v = i;
  }
  const CutsceneShot& shot = c.shots[v];
  const double sv = spans[v].start;
  const double into = t - sv;
  double p = 0.0;
  // Before the lead-in ends p stays 0. A duration below kTiny counts as kTiny, so a zero-length
  // shot is complete at once.
  if (t >= s0) p = std::min(into / std::max(shot.duration, kTiny), 1.0);
  const double q = smooth(p);
  f.shot = static_cast<int>(v);

  // Pan runs from -pan/2 to +pan/2 across the shot; pan 40 gives -20 at the start and 20 at the
  // end.
  f.pan = roundToInt((q - 0.5) * shot.pan);

  // Every cut gives a jolt that dies away within the shot.
  double k = shot.shake;
  // The jolt is 3.5 at the cut and about 0.04 by the time p reaches 0.5.
  if (v >= 1) k += 3.5 * std::exp(-9.0 * p);
  if (k > 0.01) {
    f.shakeX = roundToInt(std::sin(13.3 * t) * std::sin(47.0 * t) * k);
    f.shakeY = roundToInt(std::sin(61.0 * t + 1.1) * k * 0.7);
  }

  f.zoom = 1.0 + q * shot.zoom;
  const int h = pictureHeight(c, heights, H, v, f.zoom);

  // Bars: between two middle shots they move from the previous picture's
  // final height to this one's.
  int opening = h;
  // The first and the last shot skip this and open straight to their own height. The previous
  // picture's height is taken at its full zoom.
  if (v >= 1 && v + 1 < c.shots.size() && into < c.barMove && c.barMove > kTiny) {
    const int d = pictureHeight(c, heights, H, v - 1, c.shots[v - 1].zoom + 1.0);
    opening = roundToInt((h - d) * smooth(into / c.barMove) + d);
  }
  // Each bar takes half of the unused height; H 480 with an opening of 400 gives 40. Anything
  // under one pixel becomes 0.
  f.bar = (H - opening) / 2;
  if (f.bar < 1) f.bar = 0;

  double flash = 0.0;
  // The cut flash starts at shot.flash and falls off quadratically over cutFlash seconds, so
  // halfway through it is a quarter.
  if (v >= 1 && into >= 0.0 && into < c.cutFlash && c.cutFlash > kTiny) {
    const double fall = 1.0 - into / c.cutFlash;
    flash = fall * fall * shot.flash;
  }
  if (t >= end && c.outFlash > kTiny) {
    const double u = std::min((t - end) / c.outFlash, 1.0);
    // After the last shot a triangular flash rises to full at outFlash/2 and falls back to 0 at
    // outFlash.
    flash = std::max(flash, 1.0 - std::abs(2.0 * u - 1.0));
  }

  double fadeIn = 1.0;
  if (t < s0) {
    fadeIn = 0.0;
  } else if (t < s0 + c.fadeIn && c.fadeIn > kTiny) {
    fadeIn = smooth((t - s0) / c.fadeIn);
  }
  double fadeOut = 1.0;
  if (t >= end + c.outFlash && c.fadeOut > kTiny) {
    fadeOut = 1.0 - smooth((t - end - c.outFlash) / c.fadeOut);
    // The fade-out also scales the fade-in value down.
    fadeIn *= fadeOut;
  }

  f.flash = unit(flash);
  f.fadeIn = unit(fadeIn);
  f.fadeOut = unit(fadeOut);
  // The frame is finished once t reaches the lead-in plus all shots, the out flash and the
  // fade-out.
  f.finished = t >= c.totalDuration();
  return f;
}

}  // namespace tavrin::core
