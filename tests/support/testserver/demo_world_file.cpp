/*
 * Parses a demo world's text, one statement per line, into a DemoWorldFile. Each line is cut at
 * its comment, split by tokens and dispatched on its first word. map, light, scene, music, dark,
 * diagnostics, account and look are read here. Other words go to the travel, trade and window
 * readers in that order. Only a line none of them takes is read as an npc, monster, player or
 * ground actor. After the last line a map must be named, and the window, travel and trade parts
 * are finished against the players' ids.
 */
#include "tests/support/testserver/demo_world_file.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>

#include "tests/support/testserver/demo_world_windows.h"

namespace tavrin::test {
namespace {

// Splits a line at blanks; double quotes keep blanks inside a value.
std::vector<std::string> tokens(const std::string& line) {
  std::vector<std::string> out;
  std::string cur;
  // `any` marks a token as begun even when empty, so "" yields an empty token. A quote only
  // toggles `quoted` and is never kept: name="Old Tom" x=3 gives the two tokens name=Old Tom and
  // x=3.
  bool quoted = false;
  bool any = false;
  for (char c : line) {
    if (c == '"') {
      quoted = !quoted;
      any = true;
    } else if (!quoted && (c == ' ' || c == '\t')) {
      if (any) out.push_back(cur);
      cur.clear();
      any = false;
    } else {
      cur += c;
      any = true;
    }
  }
  if (any) out.push_back(cur);
  return out;
}

// Accepts only a whole decimal int: "12" passes, while "12a", "" and "+3" fail.
bool toInt(const std::string& s, int& out) {
  const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// Accepts only a number filling the whole string, in [0, 1e6). "1.5" passes; "1.5s" and "-1" fail.
// It writes into `out` even when it returns false.
bool toSeconds(const std::string& s, double& out) {
  std::istringstream in(s);
  in >> out;
  return in && in.eof() && out >= 0.0 && out < 1e6;
}

// The look keys of `player` and `look`, each with the largest value its
// field of the appear packet holds (u16 codes or a byte).
struct LookKey {
  const char* key;
  // A pointer to the member to write, so one table serves both the own look and a player's look.
  int WorldPlayer::*field;
  int max;
};
constexpr int kU16 = 0xFFFF;
constexpr int kByte = 0xFF;
constexpr LookKey kLookKeys[] = {
    {"gender", &WorldPlayer::gender, kU16},         {"bodyCode", &WorldPlayer::bodyCode, kU16},
    {"bodyDye", &WorldPlayer::bodyDye, kByte},      {"face", &WorldPlayer::face, kByte},
    {"faceDye", &WorldPlayer::faceDye, kByte},      {"hair", &WorldPlayer::hair, kByte},
    {"hairDye", &WorldPlayer::hairDye, kByte},      {"skinTone", &WorldPlayer::skinTone, kByte},
    {"weapon", &WorldPlayer::weapon, kU16},         {"weaponDye", &WorldPlayer::weaponDye, kByte},
    {"shield", &WorldPlayer::shield, kU16},         {"shieldDye", &WorldPlayer::shieldDye, kByte},
    {"helmet", &WorldPlayer::helmet, kByte},        {"helmetDye", &WorldPlayer::helmetDye, kByte},
    {"faceDeco", &WorldPlayer::faceDeco, kU16},     {"faceDecoDye", &WorldPlayer::faceDecoDye, kByte},
    {"faceDeco2", &WorldPlayer::faceDeco2, kU16},   {"faceDeco2Dye", &WorldPlayer::faceDeco2Dye, kByte},
    {"hairDeco", &WorldPlayer::hairDeco, kU16},     {"hairDecoDye", &WorldPlayer::hairDecoDye, kByte},
    {"mantle", &WorldPlayer::mantle, kU16},         {"mantleDye", &WorldPlayer::mantleDye, kByte},
    {"neck", &WorldPlayer::neck, kU16},             {"neckDye", &WorldPlayer::neckDye, kByte},
    {"shoes", &WorldPlayer::shoes, kU16},           {"shoesDye", &WorldPlayer::shoesDye, kByte},
};

// What readLookValue found: a key not in kLookKeys (the caller may try its own keys), a value
// written, a value that is not a number or is out of range, or a key already read on the line.
enum class LookValue { NotALookKey, Read, Bad, Twice };

// A riding player: state 3, its form the mount's number x 32 + dye + 1 in
// the appear packet's u16.
constexpr int kRidingState = 3;
constexpr int kMountDyes = 32;
// (65535 − 1) / 32 − 1 = 2046. The largest form, 2046 × 32 + 31 + 1 = 65504, still fits the u16.
constexpr int kLastMount = (kU16 - 1) / kMountDyes - 1;

// One key=value of a look into `look`; `seen` holds the look keys read from
// the same line.
LookValue readLookValue(const std::string& key, const std::string& value, WorldPlayer& look,
                        std::set<std::string>& seen) {
  // The range is checked before the repeat, so a repeated key with a bad value is reported as Bad,
  // not Twice.
  for (const LookKey& k : kLookKeys) {
    if (key != k.key) continue;
    int n = 0;
    if (!toInt(value, n) || n < 0 || n > k.max) return LookValue::Bad;
    if (!seen.insert(key).second) return LookValue::Twice;
    look.*k.field = n;
    return LookValue::Read;
  }
  return LookValue::NotALookKey;
}

}  // namespace

std::optional<DemoWorldFile> parseDemoWorldFile(const std::string& text, std::string& error) {
  DemoWorldFile world;
  bool ownLookGiven = false;
  WindowStatementReader windows(world.windows);
  std::istringstream in(text);
  std::string line;
  int number = 0;
  // Every error goes through here. It writes "line N: why" into `error` and returns an empty
  // optional, so `return fail(...)` stops at the first bad line.
  const auto fail = [&](const std::string& why) {
    error = "line " + std::to_string(number) + ": " + why;
    return std::nullopt;
  };
  while (std::getline(in, line)) {
    ++number;
    // Drops the carriage return of CRLF files.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const auto hash = line.find('#');
    // The line is cut only when no double quote comes before the '#': x=1 # note loses its
    // comment, while name="a#b" keeps its '#'.
    if (hash != std::string::npos && line.find('"') > hash) line.erase(hash);
    const auto words = tokens(line);
    if (words.empty()) continue;
    const std::string& what = words[0];
    // map may be given again, and the last path stands.
    if (what == "map") {
      if (words.size() != 2) return fail("map takes one path");
      world.mapPath = words[1];
      continue;
    }
    if (what == "light") {
      if (world.light) return fail("light given twice");
      int value = 0;
      if (words.size() != 2 || !toInt(words[1], value) || value < 0 || value > 65535) {
        return fail("light takes one value 0..65535");
      }
      world.light = value;
      continue;
    }
    if (what == "scene") {
      SceneArea area;
      // Tracks the keys of this one scene line, so a repeat on the same line fails.
      std::set<std::string> seen;
      for (size_t i = 1; i < words.size(); ++i) {
        const auto eq = words[i].find('=');
        int n = 0;
        if (eq == std::string::npos || !toInt(words[i].substr(eq + 1), n)) {
          return fail("scene takes key=number, got '" + words[i] + "'");
        }
        const std::string key = words[i].substr(0, eq);
        if (!seen.insert(key).second) return fail("'" + key + "' given twice");
        // Allowed range per key, e.g. opacity 1..100 and size 10..100; w and h must be at least 1.
        const struct {
          const char* key;
          int lo, hi;
          int* field;
        } fields[] = {{"id", 1, 255, &area.sceneId}, {"x", 0, 65535, &area.x},       {"y", 0, 65535, &area.y},
                      {"w", 1, 65535, &area.w},      {"h", 1, 65535, &area.h},       {"opacity", 1, 100, &area.opacity},
                      {"size", 10, 100, &area.size}};
        bool known = false;
        for (const auto& f : fields) {
          if (key != f.key) continue;
          if (n < f.lo || n > f.hi) return fail("bad value for '" + key + "'");
          *f.field = n;
          known = true;
        }
        // skippable is a flag, so it takes only 0 or 1 and stands outside the range table.
        if (key == "skippable") {
          if (n != 0 && n != 1) return fail("bad value for 'skippable'");
          area.skippable = n == 1;
          known = true;
        }
        if (!known) return fail("scene takes no '" + key + "'");
      }
      // opacity, size and skippable may be left out; the area's position and size may not.
      for (const char* needed : {"id", "x", "y", "w", "h"}) {
        if (!seen.count(needed)) return fail("scene needs id, x, y, w and h");
      }
      world.scenes.push_back(area);
      continue;
    }
    if (what == "music") {
      if (world.music) return fail("music given twice");
      int value = 0;
      if (words.size() != 2 || !toInt(words[1], value) || value < 1 || value > 65535) {
        return fail("music takes one number 1..65535");
      }
      world.music = value;
      continue;
    }
    if (what == "dark") {
      DarkArea area;
      std::set<std::string> seen;
      const std::pair<const char*, int*> keys[] = {
          {"x0", &area.x0}, {"y0", &area.y0}, {"x1", &area.x1}, {"y1", &area.y1}, {"light", &area.light}};
      for (size_t i = 1; i < words.size(); ++i) {
        const auto eq = words[i].find('=');
        if (eq == std::string::npos) return fail("expected key=value, got '" + words[i] + "'");
        const std::string key = words[i].substr(0, eq);
        int* field = nullptr;
        // The names differ, so a key matches at most one entry; an unknown key leaves `field`
        // null.
        for (const auto& [name, target] : keys) {
          if (key == name) field = target;
        }
        int n = 0;
        // An unknown key and a value outside 0..65535 give the same error.
        if (field == nullptr || !toInt(words[i].substr(eq + 1), n) || n < 0 || n > 65535) {
          return fail("bad value for '" + key + "'");
        }
        if (!seen.insert(key).second) return fail("'" + key + "' given twice");
        *field = n;
      }
      // Repeats already failed, so five keys seen means each of the five was given.
      if (seen.size() != std::size(keys)) return fail("dark needs x0, y0, x1, y1 and light");
      // Only a reversed area fails; x1 == x0 passes.
      if (area.x1 < area.x0 || area.y1 < area.y0) return fail("dark area ends before it starts");
      world.darkAreas.push_back(area);
      continue;
    }
    if (what == "diagnostics") {
      if (world.diagnostics) return fail("diagnostics given twice");
      int value = 0;
      if (words.size() != 2 || !toInt(words[1], value) || value < 0 || value > 255) {
        return fail("diagnostics takes one value 0..255");
      }
      world.diagnostics = value;
      continue;
    }
    if (what == "account") {
      if (words.size() != 3) return fail("account takes a name and a password");
      // The same account may be listed more than once.
      world.accounts.emplace_back(words[1], words[2]);
      continue;
    }
    if (what == "look") {
      // A second look line fails even when the first had no keys, since the flag is set before its
      // keys are read.
      if (ownLookGiven) return fail("look given twice");
      ownLookGiven = true;
      std::set<std::string> seen;
      for (size_t i = 1; i < words.size(); ++i) {
        const auto eq = words[i].find('=');
        if (eq == std::string::npos) return fail("expected key=value, got '" + words[i] + "'");
        const std::string key = words[i].substr(0, eq);
        // The switch names every LookValue; the `continue` under Read moves on to the next
        // key=value.
        switch (readLookValue(key, words[i].substr(eq + 1), world.ownLook, seen)) {
          case LookValue::Read: continue;
          case LookValue::Bad: return fail("bad value for '" + key + "'");
          case LookValue::Twice: return fail("'" + key + "' given twice");
          case LookValue::NotALookKey: return fail("look takes no '" + key + "'");
        }
      }
      continue;
    }
    // Each reader sets `why` only when it fails. A line a reader does not take falls through to
    // the next reader and finally to the actors.
    std::string why;
    const TravelStatement travel = readTravelStatement(words, world.travel, why);
    if (travel == TravelStatement::Failed) return fail(why);
    if (travel == TravelStatement::Read) continue;
    const TradeStatement trade = readTradeStatement(words, world.trade, why);
    if (trade == TradeStatement::Failed) return fail(why);
    if (trade == TradeStatement::Read) continue;
    const WindowStatement window = windows.read(words, number, why);
    if (window == WindowStatement::Failed) return fail(why);
    if (window == WindowStatement::Read) continue;
    DemoActor actor;
    if (what == "npc") {
      actor.kind = DemoActor::Kind::Npc;
      // These kind numbers are what the server's entities carry; answerAttack strikes only kind 1.
      // A player keeps its entity's kind untouched.
      actor.entity.kind = 2;
    } else if (what == "monster") {
      actor.kind = DemoActor::Kind::Monster;
      actor.entity.kind = 1;
    } else if (what == "player") {
      actor.kind = DemoActor::Kind::Player;
    } else if (what == "ground") {
      actor.kind = DemoActor::Kind::Ground;
      actor.entity.kind = 3;
    } else {
      return fail("unknown statement '" + what + "'");
    }
    bool haveId = false;
    bool haveX = false;
    bool haveY = false;
    bool haveIcon = false;
    std::string talk;
    std::string paper;
    std::set<std::string> lookSeen;
    // -1 means not given yet, which lets mount and mountDye each appear once.
    int mount = -1;
    int mountDye = -1;
    for (size_t i = 1; i < words.size(); ++i) {
      const auto eq = words[i].find('=');
      if (eq == std::string::npos) return fail("expected key=value, got '" + words[i] + "'");
      const std::string key = words[i].substr(0, eq);
      const std::string value = words[i].substr(eq + 1);
      // A player tries the look keys first. NotALookKey falls through to the keys shared by every
      // actor.
      if (actor.kind == DemoActor::Kind::Player) {
        const LookValue look = readLookValue(key, value, actor.player, lookSeen);
        if (look == LookValue::Read) continue;
        if (look == LookValue::Bad) return fail("bad value for '" + key + "'");
        if (look == LookValue::Twice) return fail("'" + key + "' given twice");
      }
      int n = 0;
      const bool isInt = toInt(value, n);
      std::uint32_t id = 0;
      // The id is read as a u32 of its own, so ids past int's range pass; 0 is refused.
      const auto idEnd = std::from_chars(value.data(), value.data() + value.size(), id);
      if (key == "id" && idEnd.ec == std::errc() && idEnd.ptr == value.data() + value.size() && id > 0) {
        // Both records take every shared key, so the one matching the actor's kind is complete.
        actor.entity.id = actor.player.id = id;
        haveId = true;
      } else if (key == "x" && isInt && n >= 0 && n < 65536) {
        actor.entity.x = actor.player.x = n;
        haveX = true;
      } else if (key == "y" && isInt && n >= 0 && n < 65536) {
        actor.entity.y = actor.player.y = n;
        haveY = true;
      } else if (key == "sprite" && actor.kind != DemoActor::Kind::Ground && isInt && n >= 0 && n < 65536) {
        actor.entity.sprite = n;
      } else if (key == "icon" && actor.kind == DemoActor::Kind::Ground && isInt && n >= 0 && n < 0x4000) {
        actor.entity.sprite = n;
        haveIcon = true;
      } else if (key == "colour" && actor.kind == DemoActor::Kind::Ground && isInt && n >= 0 && n < 256) {
        actor.entity.dye = n;
      } else if (key == "direction" && isInt && n >= 0 && n <= 3) {
        actor.entity.direction = actor.player.direction = n;
      } else if (key == "name") {
        actor.entity.name = actor.player.name = value;
      } else if (key == "walk" && toSeconds(value, actor.walkEvery)) {
      } else if (key == "radius" && isInt && n >= 0 && n <= 64) {
        actor.radius = n;
      } else if (key == "say" && actor.kind == DemoActor::Kind::Player && !value.empty() && value.size() < 200) {
        actor.says.push_back(value);
      } else if (key == "sayEvery" && toSeconds(value, actor.sayEvery)) {
      } else if (key == "talk" && actor.kind == DemoActor::Kind::Npc && !value.empty() && talk.empty()) {
        talk = value;
      } else if (key == "paper" && actor.kind == DemoActor::Kind::Npc && !value.empty() && paper.empty()) {
        paper = value;
      } else if (key == "mount" && actor.kind == DemoActor::Kind::Player && isInt && n >= 0 &&
                 n <= kLastMount && mount < 0) {
        mount = n;
      } else if (key == "mountDye" && actor.kind == DemoActor::Kind::Player && isInt && n >= 0 &&
                 n < kMountDyes && mountDye < 0) {
        mountDye = n;
      } else {
        return fail("bad value for '" + key + "'");
      }
    }
    if (!haveId || !haveX || !haveY) return fail(what + " needs id, x and y");
    if (actor.kind == DemoActor::Kind::Ground && (!haveIcon || actor.entity.name.empty())) {
      return fail("ground needs an icon and a name");
    }
    if (mountDye >= 0 && mount < 0) return fail("mountDye needs a mount");
    // form = mount × 32 + dye + 1: mount=2 mountDye=5 gives 70, and mount=2 alone gives 65.
    if (mount >= 0) {
      actor.player.state = kRidingState;
      actor.player.form = mount * kMountDyes + std::max(mountDye, 0) + 1;
    }
    // Talk and paper are handed on only after the whole line is read, so they carry the actor's
    // final id.
    if (!talk.empty()) windows.talk(actor.entity.id, talk, number);
    if (!paper.empty()) windows.holdPaper(actor.entity.id, paper, number);
    world.actors.push_back(actor);
  }
  if (world.mapPath.empty()) {
    number = 0;
    return fail("no map");
  }
  // The window and trade parts are finished against these player ids. Each finisher writes its own
  // error, and the first failure stops.
  std::vector<std::uint32_t> players;
  for (const DemoActor& actor : world.actors) {
    if (actor.kind == DemoActor::Kind::Player) players.push_back(actor.player.id);
  }
  if (!windows.finish(players, error)) return std::nullopt;
  if (!finishTravel(world.travel, error)) return std::nullopt;
  if (!finishTrade(world.trade, players, error)) return std::nullopt;
  return world;
}

DemoWorldFile readDemoWorldFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  std::string error;
  std::optional<DemoWorldFile> world = parseDemoWorldFile(text.str(), error);
  if (!world) throw std::runtime_error(path + ": " + error);
  // Moves the parsed world out of the optional.
  return std::move(*world);
}

}  // namespace tavrin::test
