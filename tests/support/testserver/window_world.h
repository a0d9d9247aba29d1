// What a test world shows in the game's windows: the player's status and
// belongings, a group, the characters' talk, boards, the mailbox, the users
// online, ranking pages and the own status page. Plain records in the
// client's own types, so that what a test sends can be compared with what the
// client decodes; the world file fills them (demo_world_file.h), tests may
// fill them by hand. An empty part sends nothing and answers nothing.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "client/net/session_records.h"
#include "client/net/window_records.h"

namespace tavrin::test {

// One step of a character's talk. The answer to a step leads to the step it
// names; a step without a next one ends the talk. In texts, "{answer}"
// stands for the player's last answer: the option chosen, the text or amount
// typed, the goods named, or the name of the item in the slot offered.
struct TalkStep {
  enum class Kind {
    Say,     // a text with previous, next and close buttons (0x30, kind 1)
    Choose,  // a text with a list of options (0x30, kind 2)
    Amount,  // an input prompt (0x2F, kind 3)
    Ask,     // a text input (0x30, kind 4)
    Goods,   // a menu of priced goods (0x2F menu, kind 2)
    Sell,    // a menu of the player's inventory slots (0x2F menu, kind 4)
  };
  struct Option {
    std::string text;
    std::string next;
  };

  std::string name;
  Kind kind = Kind::Say;
  std::string text;
  std::string next;                  // every kind but Choose
  std::string back;                  // Say: the previous button
  std::vector<Option> options;       // Choose
  std::vector<net::MenuEntry> goods;  // Goods; Sell: what the character buys, at what price
  std::string tag;                   // Amount, Ask: the reply tag
  int maxLength = 0;                 // Amount, Ask
  std::string defaultText;           // Ask
  // Amount: the amount buys the goods just chosen; `poor` follows when the
  // player's gold does not cover them.
  bool buys = false;
  std::string poor;
};

// A paper a character holds: shown when the player clicks the character,
// editable when `paper.mode` is 2; what the player writes on it is kept.
struct DemoPaper {
  std::string name;
  net::PaperText paper;
};

struct BoardPost {
  int id = 0;
  std::string author;
  int month = 1;
  int day = 1;
  std::string subject;
  std::string text;
  bool marked = false;
};

struct DemoBoard {
  int id = 0;
  std::string name;
  bool canWrite = true;
  std::vector<BoardPost> posts;  // oldest first
};

// A ranking and its scores; the rows get their ranks by score, highest first.
struct DemoRanking {
  net::RankingCategory category;
  std::vector<net::RankingRow> rows;
};

// A seat of the group or of the users online: `self` stands for the own
// player, whose id and name come from the hello. A group seat's name and
// face come from the world's player of that id unless the record names one.
struct GroupSeat {
  bool self = false;
  net::GroupMember member;
};

struct UserSeat {
  bool self = false;
  net::UserEntry entry;
};

struct WindowWorld {
  std::optional<net::StatusValues> status;
  // The player's flags in the status frame's tail: the option switches
  // (own_page_answers.h).
  std::uint32_t playerFlags = 0;
  std::vector<net::InventoryItem> inventory;
  std::vector<net::EquipmentItem> equipment;
  std::vector<net::SpellSlot> spells;
  std::vector<net::TimedEffect> effects;
  std::vector<GroupSeat> group;
  // The first step of each talking character, by entity id.
  std::map<std::uint32_t, std::string> talks;
  std::vector<TalkStep> steps;
  std::vector<DemoPaper> papers;
  // The paper each character holds, by entity id.
  std::map<std::uint32_t, std::string> paperHolders;
  std::vector<DemoBoard> boards;
  std::vector<BoardPost> mail;  // the player's letters, oldest first
  std::vector<UserSeat> users;
  std::vector<DemoRanking> rankings;
  std::optional<net::StatusPage> statusPage;
  // Other players' profiles by entity id (their look comes from the world).
  std::map<std::uint32_t, net::UserProfile> profiles;

  const TalkStep* step(const std::string& name) const {
    for (const TalkStep& s : steps) {
      if (s.name == name) return &s;
    }
    return nullptr;
  }
};

}  // namespace tavrin::test
