/*
 * Parses the window statements of the demo world file into the reader's WindowWorld: player status
 * and belongings, talk steps, papers, boards and mail, user lists, rankings, the status page and
 * profiles. For each statement a Fields object splits the key=value words and keeps the first
 * error. The matching branch of read takes its keys through the Fields getters, and done then
 * turns any key left over into an error. References to an earlier statement are resolved at once.
 * Step names, paper names and player ids may point ahead in the file, so they are stored with
 * their line and checked by finish after the last line.
 */
#include "tests/support/testserver/demo_world_windows.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>

#include "client/net/game_session.h"
#include "client/net/status_page_decoders.h"

namespace tavrin::test {
namespace {

// kU32Max is the upper bound u32 uses for every unsigned 32-bit key.
constexpr std::int64_t kU32Max = std::numeric_limits<std::uint32_t>::max();
// Wire icons are sent from 0xC000 up in a u16.
constexpr std::int64_t kIconMax = 0x3FFF;
// The longest text a counted (one length byte) field holds.
constexpr std::size_t kByteCounted = 255;
// Long texts (talk, posts, letters): the longest post the client writes.
constexpr std::size_t kLongText = 4000;
// The longest user list the client takes.
constexpr std::size_t kMaxUsers = 4096;
// The longest paper text the client keeps.
constexpr std::size_t kPaperText = 299;

// The key=value words of one statement. Each getter takes its key out; a
// key given twice, a value out of range or a key no getter took is the
// statement's error (the first one found).
class Fields {
 public:
  // A word without '=' is recorded as an error and left out of pairs_, so no getter can take it.
  explicit Fields(const std::vector<std::string>& words) : what_(words.at(0)) {
    for (std::size_t i = 1; i < words.size(); ++i) {
      const auto eq = words[i].find('=');
      if (eq == std::string::npos) {
        fail("expected key=value, got '" + words[i] + "'");
        continue;
      }
      pairs_.emplace_back(words[i].substr(0, eq), words[i].substr(eq + 1));
    }
    // There is one taken_ flag for each pair, set by take. done reports every pair whose flag is
    // still false.
    taken_.assign(pairs_.size(), false);
  }

  // has does not mark the key as taken. A key only checked with has, and never read by a getter,
  // still fails in done.
  bool has(const std::string& key) const {
    return std::any_of(pairs_.begin(), pairs_.end(), [&](const auto& p) { return p.first == key; });
  }

  // A missing key, or one that fails its check, returns fallback. Only a failed check or a missing
  // required key records an error.
  std::int64_t number(const std::string& key, std::int64_t lo, std::int64_t hi, std::int64_t fallback,
                      bool required = false) {
    const std::string* value = take(key, required);
    if (value == nullptr) return fallback;
    std::int64_t n = 0;
    // from_chars accepts a leading '-' but not '+'. Any trailing character fails the check: for
    // example, 12x stops at x, so r.ptr is short of the end.
    const auto r = std::from_chars(value->data(), value->data() + value->size(), n);
    if (r.ec != std::errc() || r.ptr != value->data() + value->size() || n < lo || n > hi) {
      fail("bad value for '" + key + "'");
      return fallback;
    }
    return n;
  }
  // The range keeps the result inside int for every caller here.
  int integer(const std::string& key, std::int64_t lo, std::int64_t hi, std::int64_t fallback = 0,
              bool required = false) {
    return static_cast<int>(number(key, lo, hi, fallback, required));
  }
  std::uint32_t u32(const std::string& key, std::uint32_t fallback = 0, bool required = false) {
    return static_cast<std::uint32_t>(number(key, 0, kU32Max, fallback, required));
  }
  // Only 0 or 1 is accepted; a missing key reads as false.
  bool flag(const std::string& key) { return number(key, 0, 1, 0) == 1; }

  // A text of at most `maxBytes`; with `lines`, the two characters \n stand
  // for a line break.
  std::string text(const std::string& key, std::size_t maxBytes, bool required = false, bool lines = false,
                   std::size_t minBytes = 0) {
    const std::string* value = take(key, required);
    if (value == nullptr) return {};
    std::string out;
    for (std::size_t i = 0; i < value->size(); ++i) {
      // The two characters \n become one line-break byte. A backslash before any other character,
      // or at the end, is kept as it is.
      if (lines && (*value)[i] == '\\' && i + 1 < value->size() && (*value)[i + 1] == 'n') {
        out += '\n';
        ++i;
      } else {
        out += (*value)[i];
      }
    }
    // Length is checked after the conversion: a\nb is four characters in the file but three bytes
    // here, so it fits a limit of 3.
    if (out.size() > maxBytes || out.size() < minBytes) {
      fail("bad value for '" + key + "'");
      return {};
    }
    return out;
  }

  // Only the first error is kept, so the message names the earliest problem in getter order.
  void fail(const std::string& why) {
    if (error_.empty()) error_ = why;
  }
  // False with `error` when anything went wrong or a key was not taken.
  bool done(std::string& error) {
    // These checks run after every getter, so an unknown key is reported only when no getter
    // failed earlier.
    for (std::size_t i = 0; i < pairs_.size(); ++i) {
      if (!taken_[i]) fail(what_ + " takes no '" + pairs_[i].first + "'");
    }
    error = error_;
    return error_.empty();
  }

 private:
  // Every pair with this key is marked taken. A repeat records "given twice", and the last
  // occurrence supplies the value.
  const std::string* take(const std::string& key, bool required) {
    const std::string* found = nullptr;
    for (std::size_t i = 0; i < pairs_.size(); ++i) {
      if (pairs_[i].first != key) continue;
      if (found != nullptr) fail("'" + key + "' given twice");
      found = &pairs_[i].second;
      taken_[i] = true;
    }
    // A required key that is missing returns nullptr, and the getter returns its fallback.
    if (found == nullptr && required) fail(what_ + " needs " + key);
    return found;
  }

  std::string what_;
  std::vector<std::pair<std::string, std::string>> pairs_;
  std::vector<bool> taken_;
  std::string error_;
};

// Maps a kind word from the file to TalkStep::Kind. Matching is exact and case-sensitive; an
// unknown word returns false and leaves kind unchanged.
bool stepKind(const std::string& name, TalkStep::Kind& kind) {
  static const std::array<std::pair<const char*, TalkStep::Kind>, 6> kKinds{{
      {"say", TalkStep::Kind::Say},
      {"choose", TalkStep::Kind::Choose},
      {"amount", TalkStep::Kind::Amount},
      {"ask", TalkStep::Kind::Ask},
      {"goods", TalkStep::Kind::Goods},
      {"sell", TalkStep::Kind::Sell},
  }};
  for (const auto& [word, k] : kKinds) {
    if (name == word) {
      kind = k;
      return true;
    }
  }
  return false;
}

// The fields an inventory and an equipment entry share. The name is what
// the windows show; the text names the item's kind, the name its properties
// are listed under and the server's lines use, and is the name unless given.
template <typename Item>
void readItem(Fields& f, Item& item) {
  // icon and name are required; colour defaults to 0 and count to 1.
  item.icon = f.integer("icon", 0, kIconMax, 0, true);
  item.colour = f.integer("colour", 0, 255);
  item.name = f.text("name", kByteCounted, true);
  // A given text must be 1..255 bytes. Only when text is absent does it copy the name.
  item.text = f.has("text") ? f.text("text", kByteCounted, false, false, 1) : item.name;
  item.count = f.u32("count", 1);
}

BoardPost readPost(Fields& f, const char* authorKey) {
  BoardPost post;
  post.author = f.text(authorKey, kByteCounted, true);
  // month and day are only range-checked here, 1..12 and 1..31. The post text may be up to
  // kLongText bytes and may contain \n.
  post.month = f.integer("month", 1, 12, 1, true);
  post.day = f.integer("day", 1, 31, 1, true);
  post.subject = f.text("subject", kByteCounted, true);
  post.text = f.text("text", kLongText, true, true);
  post.marked = f.flag("marked");
  return post;
}

}  // namespace

// Every branch reads through f, so a failure inside a branch does not stop it. The whole statement
// becomes Failed at the end with the first error.
WindowStatement WindowStatementReader::read(const std::vector<std::string>& words, int line,
                                             std::string& error) {
  const std::string& what = words.at(0);
  Fields f(words);
  // Records each step name this statement refers to, together with its line, for finish. This
  // allows a step to be named before its own step line. An empty name is not recorded.
  const auto stepNamed = [&](const std::string& key, bool required) {
    std::string name = f.text(key, kByteCounted, required);
    if (!name.empty()) steps_.push_back({line, name});
    return name;
  };
  // Only steps already read can match, and they must match both name and kind. A missing step key
  // has already failed as required, so no second message is added.
  const auto stepAbove = [&](TalkStep::Kind kind, TalkStep::Kind orKind) -> TalkStep* {
    const std::string name = f.text("step", kByteCounted, true);
    for (TalkStep& s : world_.steps) {
      if (s.name == name && (s.kind == kind || s.kind == orKind)) return &s;
    }
    if (!name.empty()) f.fail(what + " needs a step '" + name + "' of its kind above it");
    return nullptr;
  };

  if (what == "status") {
    // A second status line fails the statement; every key below is required.
    if (world_.status) f.fail("status given twice");
    net::StatusValues v;
    const auto value = [&](const char* key, std::int64_t lo, std::int64_t hi) {
      return f.integer(key, lo, hi, 0, true);
    };
    v.level = value("level", 0, 255);
    v.nation = value("nation", 0, 255);
    v.totem = value("totem", 0, 255);
    v.vita = value("vita", 0, std::numeric_limits<int>::max());
    v.maxVita = value("maxVita", 0, std::numeric_limits<int>::max());
    v.mana = value("mana", 0, std::numeric_limits<int>::max());
    v.maxMana = value("maxMana", 0, std::numeric_limits<int>::max());
    v.exp = value("exp", 0, std::numeric_limits<int>::max());
    v.expPercent = value("expPercent", 0, 100);
    v.gold = static_cast<std::uint32_t>(value("gold", 0, 0xFFFFFFFFLL));
    v.might = value("might", 0, 255);
    v.will = value("will", 0, 255);
    v.grace = value("grace", 0, 255);
    v.armorClass = value("ac", -128, 127);
    v.inventorySize = value("inventory", 0, 52);
    world_.status = v;
  } else if (what == "item") {
    net::InventoryItem item;
    // The slot is 1..52. An earlier item in the same slot makes this statement fail, although the
    // item is still added to the list.
    item.slot = f.integer("slot", 1, 52, 0, true);
    readItem(f, item);
    item.extraB = f.u32("durability", 0);  // the flag byte stays 0: shown
    for (const net::InventoryItem& other : world_.inventory) {
      if (other.slot == item.slot) f.fail("item slot " + std::to_string(item.slot) + " given twice");
    }
    world_.inventory.push_back(item);
  } else if (what == "equip") {
    net::EquipmentItem item;
    // code must be both within 1..255 and one of GameSession::kEquipmentCodes.
    item.code = f.integer("code", 1, 255, 0, true);
    const auto& codes = net::GameSession::kEquipmentCodes;
    if (std::find(codes.begin(), codes.end(), item.code) == codes.end()) f.fail("bad value for 'code'");
    readItem(f, item);
    for (const net::EquipmentItem& other : world_.equipment) {
      if (other.code == item.code) f.fail("equip code " + std::to_string(item.code) + " given twice");
    }
    world_.equipment.push_back(item);
  } else if (what == "spell") {
    net::SpellSlot spell;
    spell.slot = f.integer("slot", 1, 52, 0, true);
    spell.castKind = static_cast<std::uint8_t>(f.integer("cast", 0, 255, 0, true));
    spell.name = f.text("name", kByteCounted, true, false, 1);
    spell.text = f.text("text", kByteCounted);
    for (const net::SpellSlot& other : world_.spells) {
      if (other.slot == spell.slot) f.fail("spell slot " + std::to_string(spell.slot) + " given twice");
    }
    world_.spells.push_back(spell);
  } else if (what == "effect") {
    net::TimedEffect effect;
    // The two has results are equal when both keys are given or neither is; either case fails.
    if (f.has("spell") == f.has("name")) f.fail("effect needs one of name and spell");
    effect.byId = f.has("spell");
    // An effect given by name has id -1. An effect given by spell may have an empty name, while
    // one given by name needs at least one byte.
    effect.id = effect.byId ? f.integer("spell", 0, 65535) : -1;
    effect.name = f.text("name", kByteCounted, false, false, effect.byId ? 0 : 1);
    effect.seconds = static_cast<std::uint32_t>(f.number("seconds", 1, kU32Max, 1, true));
    world_.effects.push_back(effect);
  } else if (what == "member") {
    GroupSeat seat;
    // Exactly one of self and id is allowed. A seat for the own player keeps id 0.
    if (f.has("self") == f.has("id")) f.fail("member needs one of self and id");
    seat.self = f.flag("self");
    seat.member.id = f.u32("id");
    // Other members are checked in finish against the world's players.
    if (!seat.self) members_.emplace_back(line, seat.member.id);
    seat.member.highlighted = f.flag("leader");
    seat.member.name = f.text("name", kByteCounted);
    seat.member.vita = f.u32("vita", 0, true);
    seat.member.maxVita = f.u32("maxVita", 0, true);
    seat.member.mana = f.u32("mana", 0, true);
    seat.member.maxMana = f.u32("maxMana", 0, true);
    world_.group.push_back(seat);
  } else if (what == "step") {
    TalkStep step;
    step.name = f.text("name", kByteCounted, true, false, 1);
    // A name already found through world_.step fails as a duplicate.
    if (world_.step(step.name) != nullptr) f.fail("step '" + step.name + "' given twice");
    if (!stepKind(f.text("kind", kByteCounted, true), step.kind)) f.fail("bad value for 'kind'");
    step.text = f.text("text", kLongText, true, true);
    // Only keys that fit the kind are taken. For example, a choose step with next= leaves next
    // untaken, and done reports "step takes no 'next'".
    if (step.kind != TalkStep::Kind::Choose) step.next = stepNamed("next", false);
    if (step.kind == TalkStep::Kind::Say) step.back = stepNamed("back", false);
    // An amount or ask step has max 0..255, and 0 when it is not given.
    if (step.kind == TalkStep::Kind::Amount || step.kind == TalkStep::Kind::Ask) {
      step.tag = f.text("tag", kByteCounted);
      step.maxLength = f.integer("max", 0, 255);
    }
    if (step.kind == TalkStep::Kind::Ask) step.defaultText = f.text("default", kByteCounted);
    if (step.kind == TalkStep::Kind::Amount) {
      step.buys = f.flag("buys");
      // poor is a step reference checked by finish, like next and back.
      step.poor = stepNamed("poor", false);
    }
    world_.steps.push_back(step);
  } else if (what == "option") {
    // An option attaches to a choose step of that name on an earlier line.
    TalkStep* step = stepAbove(TalkStep::Kind::Choose, TalkStep::Kind::Choose);
    TalkStep::Option option;
    option.text = f.text("text", kByteCounted, true, false, 1);
    option.next = stepNamed("next", true);
    // An option is refused once the step already has 255 options.
    if (step != nullptr && step->options.size() >= 255) f.fail("too many options");
    if (step != nullptr) step->options.push_back(option);
  } else if (what == "goods") {
    // Goods may belong to either a goods step or a sell step.
    TalkStep* step = stepAbove(TalkStep::Kind::Goods, TalkStep::Kind::Sell);
    net::MenuEntry entry;
    // The answer names the goods in at most 254 bytes.
    entry.name = f.text("name", 254, true, false, 1);
    entry.value = f.u32("price", 0, true);
    entry.icon = f.integer("icon", 0, kIconMax);
    entry.colour = static_cast<std::uint8_t>(f.integer("colour", 0, 255));
    entry.text = f.text("text", kByteCounted);
    if (step != nullptr) step->goods.push_back(entry);
  } else if (what == "paper") {
    DemoPaper paper;
    paper.name = f.text("name", kByteCounted, true, false, 1);
    // The paper slot is 0..51. The text may be up to 299 bytes after \n is converted.
    paper.paper.slot = static_cast<std::uint8_t>(f.integer("slot", 0, 51, 0, true));
    paper.paper.columns = static_cast<std::uint8_t>(f.integer("columns", 0, 255, 0, true));
    paper.paper.rows = static_cast<std::uint8_t>(f.integer("rows", 0, 255, 0, true));
    // A paper with write=1 gets mode 2; any other paper gets mode 1.
    paper.paper.mode = f.flag("write") ? 2 : 1;
    paper.paper.text = f.text("text", kPaperText, false, true);
    for (const DemoPaper& other : world_.papers) {
      if (other.name == paper.name) f.fail("paper '" + paper.name + "' given twice");
    }
    world_.papers.push_back(paper);
  } else if (what == "board") {
    DemoBoard board;
    board.id = f.integer("id", 1, 65535, 0, true);
    board.name = f.text("name", kByteCounted, true, false, 1);
    // A board can be written on unless write=0 is given.
    board.canWrite = f.number("write", 0, 1, 1) == 1;
    for (const DemoBoard& b : world_.boards) {
      if (b.id == board.id) f.fail("board " + std::to_string(board.id) + " given twice");
    }
    // The size is checked before the board is added, so the 256th board fails.
    if (world_.boards.size() >= 255) f.fail("too many boards");
    world_.boards.push_back(board);
  } else if (what == "post") {
    const int id = f.integer("board", 1, 65535, 0, true);
    BoardPost post = readPost(f, "author");
    const auto board = std::find_if(world_.boards.begin(), world_.boards.end(),
                                    [id](const DemoBoard& b) { return b.id == id; });
    if (board == world_.boards.end()) {
      f.fail("post needs a board " + std::to_string(id) + " above it");
    } else {
      // Post ids count up per board from 1, in file order.
      post.id = static_cast<int>(board->posts.size()) + 1;
      board->posts.push_back(post);
    }
  } else if (what == "mail") {
    BoardPost letter = readPost(f, "from");
    // Letters are numbered separately from any board's posts: the first mail line is 1.
    letter.id = static_cast<int>(world_.mail.size()) + 1;
    world_.mail.push_back(letter);
  } else if (what == "user") {
    UserSeat seat;
    if (f.has("self") == f.has("name")) f.fail("user needs one of self and name");
    seat.self = f.flag("self");
    // A user name is at most 16 bytes, and class and nation are 0..15.
    seat.entry.name = f.text("name", 16);
    seat.entry.column = f.integer("class", 0, 15, 0, true);
    seat.entry.group = f.integer("nation", 0, 15, 0, true);
    // When icon is not given it takes the class value, so class=3 alone gives icon 3.
    seat.entry.icon = f.integer("icon", 0, 15, seat.entry.column);
    seat.entry.flagged = f.flag("marked");
    const std::string mark = f.text("mark", 1);
    // mark takes at most one byte and is a blank when left out.
    seat.entry.mark = static_cast<std::uint8_t>(mark.empty() ? ' ' : mark[0]);
    world_.users.push_back(seat);
    // The limit is checked after adding, so the user that would be number 4097 fails the
    // statement.
    if (world_.users.size() > kMaxUsers) f.fail("too many users");
  } else if (what == "users") {
    // generate takes 1..1000 users per line. Several users lines add up, limited only by
    // kMaxUsers.
    const int count = f.integer("generate", 1, 1000, 0, true);
    const std::vector<UserSeat> more = generatedUsers(count);
    world_.users.insert(world_.users.end(), more.begin(), more.end());
    if (world_.users.size() > kMaxUsers) f.fail("too many users");
  } else if (what == "ranking") {
    DemoRanking ranking;
    net::RankingCategory& c = ranking.category;
    // The from and to values are any u32 numbers; the only limits are that each ranking id appears
    // once and there are at most 64 rankings.
    c.id = f.integer("id", 0, 255, 0, true);
    c.name = f.text("name", 50, true);
    c.fromDate = f.u32("from", 0, true);
    c.fromTime = f.u32("fromTime");
    c.toDate = f.u32("to", 0, true);
    c.toTime = f.u32("toTime");
    for (const DemoRanking& r : world_.rankings) {
      if (r.category.id == c.id) f.fail("ranking " + std::to_string(c.id) + " given twice");
    }
    if (world_.rankings.size() >= 64) f.fail("too many rankings");
    world_.rankings.push_back(ranking);
  } else if (what == "score") {
    const int id = f.integer("ranking", 0, 255, 0, true);
    net::RankingRow row;
    row.name = f.text("name", 50, true, false, 1);
    row.score = f.u32("score", 0, true);
    const auto ranking = std::find_if(world_.rankings.begin(), world_.rankings.end(),
                                      [id](const DemoRanking& r) { return r.category.id == id; });
    if (ranking == world_.rankings.end()) {
      f.fail("score needs a ranking " + std::to_string(id) + " above it");
    } else {
      ranking->rows.push_back(row);
    }
  } else if (what == "statuspage") {
    // page.valid marks the page as given. A later legend line needs that page to exist already.
    if (world_.statusPage) f.fail("statuspage given twice");
    net::StatusPage page;
    page.valid = true;
    page.line1 = f.text("line1", kByteCounted);
    page.line2 = f.text("line2", kByteCounted);
    page.line3 = f.text("line3", kByteCounted);
    page.partnerLine = f.text("partner", kByteCounted);
    page.tagText = f.text("tag", kByteCounted);
    page.number1 = f.integer("number1", -128, 127);
    page.number2 = f.integer("number2", 0, 255);
    page.number3 = f.integer("number3", 0, 255);
    page.number4 = f.u32("number4");
    page.flag1 = f.flag("flag1");
    world_.statusPage = page;
  } else if (what == "legend") {
    net::LegendEntry entry;
    entry.icon = f.integer("icon", 0, 255, 0, true);
    entry.colour = f.integer("colour", 0, 255);
    entry.text = f.text("text", kByteCounted, true);
    // Legend entries go onto the status page read earlier, up to 1000 of them.
    if (!world_.statusPage) {
      f.fail("legend needs a statuspage above it");
    } else if (world_.statusPage->legend.size() >= 1000) {
      f.fail("too many legend entries");
    } else {
      world_.statusPage->legend.push_back(entry);
    }
  } else if (what == "profile") {
    // Another player's profile, sent when the player is clicked; the look
    // comes from the world's player of that id.
    const std::uint32_t id = f.u32("player", 0, true);
    // This count check runs before operator[], which would otherwise create the entry and make
    // every profile look like a duplicate.
    if (world_.profiles.count(id) != 0) f.fail("profile of " + std::to_string(id) + " given twice");
    net::UserProfile& p = world_.profiles[id];
    p.label = f.text("label", kByteCounted);
    p.line1 = f.text("line1", kByteCounted);
    p.line2 = f.text("line2", kByteCounted);
    p.line3 = f.text("line3", kByteCounted);
    p.profileText = f.text("text", kByteCounted, false, true);
    p.flagA = f.flag("invite");
    p.flagB = f.flag("exchange");
    // The profile's id is recorded like a group member's, so finish requires it to be a player of
    // the world.
    members_.emplace_back(line, id);
  } else if (what == "profileitem" || what == "profilelegend") {
    const std::uint32_t id = f.u32("player", 0, true);
    // Both profileitem and profilelegend need a profile line for the same player earlier in the
    // file.
    const auto profile = world_.profiles.find(id);
    if (what == "profileitem") {
      net::ProfileEquipment item;
      item.code = static_cast<std::uint8_t>(f.integer("code", 0, 255, 0, true));
      item.icon = f.integer("icon", 0, kIconMax, 0, true);
      item.colour = f.integer("colour", 0, 255);
      item.name = f.text("name", kByteCounted);
      // The code must be one of net::kProfileEquipmentCodes and also within 0..255.
      if (std::find(std::begin(net::kProfileEquipmentCodes), std::end(net::kProfileEquipmentCodes), item.code) ==
          std::end(net::kProfileEquipmentCodes)) {
        f.fail("no equipment slot " + std::to_string(item.code));
      }
      if (profile == world_.profiles.end()) {
        f.fail("profileitem needs a profile of " + std::to_string(id) + " above it");
      } else {
        profile->second.equipment.push_back(item);
      }
    } else {
      net::LegendEntry entry;
      entry.icon = f.integer("icon", 0, 255, 0, true);
      entry.colour = f.integer("colour", 0, 255);
      entry.text = f.text("text", kByteCounted, true);
      if (profile == world_.profiles.end()) {
        f.fail("profilelegend needs a profile of " + std::to_string(id) + " above it");
      } else if (profile->second.legend.size() >= 1000) {
        f.fail("too many legend entries");
      } else {
        profile->second.legend.push_back(entry);
      }
    }
  } else {
    return WindowStatement::NotOne;
  }
  // done also reports any key that the branch did not take.
  return f.done(error) ? WindowStatement::Read : WindowStatement::Failed;
}

// A later talk for the same id replaces the earlier one. The step is checked in finish, with the
// line it came from.
void WindowStatementReader::talk(std::uint32_t id, const std::string& step, int line) {
  world_.talks[id] = step;
  steps_.push_back({line, step});
}

// As with talk, a later paper for the id wins, and the paper name is checked in finish.
void WindowStatementReader::holdPaper(std::uint32_t id, const std::string& name, int line) {
  world_.paperHolders[id] = name;
  papers_.push_back({line, name});
}

// Papers are checked first, then steps, then player ids. Only the first failure is reported,
// prefixed with its line.
bool WindowStatementReader::finish(const std::vector<std::uint32_t>& playerIds, std::string& error) {
  for (const Reference& ref : papers_) {
    const bool found = std::any_of(world_.papers.begin(), world_.papers.end(),
                                   [&](const DemoPaper& p) { return p.name == ref.step; });
    if (!found) {
      error = "line " + std::to_string(ref.line) + ": no paper '" + ref.step + "'";
      return false;
    }
  }
  // Steps defined after the line that names them are found here, because every step line has been
  // read by now.
  for (const Reference& ref : steps_) {
    if (world_.step(ref.step) == nullptr) {
      error = "line " + std::to_string(ref.line) + ": no step '" + ref.step + "'";
      return false;
    }
  }
  // members_ holds both group members and profile owners.
  for (const auto& [line, id] : members_) {
    if (std::find(playerIds.begin(), playerIds.end(), id) == playerIds.end()) {
      error = "line " + std::to_string(line) + ": no player " + std::to_string(id);
      return false;
    }
  }
  return true;
}

// Makes count users with made-up names in a fixed order. For example, i=0 gives Ar+an "Aran", i=1
// gives kFirst[7]+an "Halan", and i=24 gives kFirst[0]+kSecond[3] "Ardor".
std::vector<UserSeat> generatedUsers(int count) {
  static const std::array<const char*, 24> kFirst{"Ar",  "Bel", "Cor", "Dan", "El",  "Fen", "Gar", "Hal",
                                                  "Is",  "Jor", "Kel", "Lin", "Mor", "Nor", "Or",  "Pel",
                                                  "Quin", "Ras", "Sol", "Tor", "Ul",  "Val", "Wen", "Yor"};
  static const std::array<const char*, 10> kSecond{"an", "ric", "wyn", "dor", "a", "is", "mir", "eth", "ok", "ua"};
  std::vector<UserSeat> out;
  for (int i = 0; i < count; ++i) {
    UserSeat seat;
    // Within a block of 24 every first syllable comes once; each block of
    // the first ten has its own second syllable.
    seat.entry.name = std::string(kFirst[static_cast<std::size_t>(i * 7 % 24)]) +
                      kSecond[static_cast<std::size_t>(i / 24 % 10 * 3 % 10)];
    // The 240 two-syllable names are unique. From i=240 on they repeat with a suffix: i=240 gets
    // "2" and i=480 gets "3".
    if (i >= 240) seat.entry.name += std::to_string(i / 240 + 1);
    // Class cycles through 1..5 and nation switches between 1 and 2 every five users. The icon
    // copies the class.
    seat.entry.column = 1 + i % 5;
    seat.entry.group = 1 + i / 5 % 2;
    seat.entry.icon = seat.entry.column;
    // Users 4, 13, 22, ... are marked; users 6, 19, 32, ... get the '?' mark.
    seat.entry.flagged = i % 9 == 4;
    seat.entry.mark = static_cast<std::uint8_t>(i % 13 == 6 ? '?' : ' ');
    out.push_back(seat);
  }
  return out;
}

}  // namespace tavrin::test
