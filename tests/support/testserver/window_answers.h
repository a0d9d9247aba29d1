// The map server's side of the game's windows, from a window world: the
// frames that follow entry (status, inventory, equipment, spells, timed
// effects, group), a character's talk step by step as the player answers,
// boards and the mailbox (kept while the server runs: posts written and
// letters sent stay, deleted ones go), the users online, ranking pages, the
// own status page and what the player does on the own pages (items taken
// off and worn, option switches, spells swapped: own_page_answers.h). The
// map server calls it under its lock.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "client/net/packet_frame.h"
#include "tests/support/testserver/request_readers.h"
#include "tests/support/testserver/window_world.h"
#include "tests/support/testserver/world_frames.h"

namespace tavrin::test {

inline constexpr std::uint8_t kClickEntityOpcode = 0x43;
inline constexpr std::uint8_t kDialogAnswerOpcode = 0x3A;
inline constexpr std::uint8_t kMenuAnswerOpcode = 0x39;
inline constexpr std::uint8_t kBoardRequestOpcode = 0x3B;
inline constexpr std::uint8_t kUserListRequestOpcode = 0x18;
inline constexpr std::uint8_t kRankingRequestOpcode = 0x7D;
inline constexpr std::uint8_t kStatusPageRequestOpcode = 0x2D;
inline constexpr std::uint8_t kPaperTextOpcode = 0x23;

// Posts and letters per list page: the windows ask for the next page once
// a list holds 20.
inline constexpr std::size_t kPostsPerPage = 20;
inline constexpr const char* kMailboxName = "Mailbox";
// What another player writes back to a letter, under "re: " and the
// letter's subject (cut to 52 bytes).
inline constexpr const char* kReplyText = "Thank you for your letter!\nSee you by the lake.";
inline constexpr std::size_t kReplySubjectMax = 52;
// Ranking rows per page: the ranking window takes a shorter page as the last.
inline constexpr std::size_t kRankingRowsPerPage = 10;

class WindowAnswers {
 public:
  using Send = std::function<bool(std::uint8_t opcode, const Bytes& body)>;
  // The date (month, day) of a post written now.
  using Today = std::function<std::pair<int, int>()>;

  // A client said hello as `name` with the own id `playerId`, wearing
  // `ownLook`, in a world of `players`: the window world is `world`, no talk
  // is open and every list starts from its first page. The boards and the
  // mailbox are taken from the first world given and kept from then on.
  void begin(const WindowWorld& world, std::uint32_t playerId, const std::string& name,
             const std::vector<WorldPlayer>& players, const WorldPlayer& ownLook = {});
  // The frames that follow entry, for the parts the world has.
  void sendEntry(const Send& send) const;
  // Answers one of the window requests; false when the request is none of
  // them. A request that does not read as the client sends it is dropped.
  bool answer(std::uint8_t opcode, const Bytes& body, const Send& send);

  // A drop request {slot, all}: what left the player's inventory, nothing
  // for a request refused (answerDropRequest).
  std::optional<net::InventoryItem> dropItem(const Bytes& body, const Send& send);
  // An item picked up from the ground goes into the player's inventory;
  // false when there is no room.
  bool takeGroundItem(const net::InventoryItem& item, const Send& send);
  void setToday(Today today) { today_ = std::move(today); }
  // A click on `id` opens a talk or shows a paper; the player's spells.
  bool hasTalk(std::uint32_t id) const {
    return world_.talks.count(id) != 0 || world_.paperHolders.count(id) != 0;
  }
  // The profile of player `id` wearing `look` (0x34), when the world has one.
  bool sendProfile(std::uint32_t id, const WorldPlayer& look, const Send& send) const;
  const std::vector<net::SpellSlot>& spells() const { return world_.spells; }
  // The step of the open talk, empty when none is open.
  std::string openStep() const { return open_ != nullptr ? open_->name : std::string(); }
  const std::vector<DemoBoard>& boards() const { return boards_; }
  const std::vector<BoardPost>& mail() const { return mail_; }
  // The papers as written so far; the player's inventory and status now.
  const std::vector<DemoPaper>& papers() const { return papers_; }
  const std::vector<net::InventoryItem>& inventory() const { return world_.inventory; }
  const std::optional<net::StatusValues>& status() const { return world_.status; }
  // The player's flags, which every status frame carries.
  std::uint32_t playerFlags() const { return world_.playerFlags; }
  const std::vector<net::EquipmentItem>& equipment() const { return world_.equipment; }
  // The same for the exchange and the workbench to change.
  std::vector<net::InventoryItem>& inventory() { return world_.inventory; }
  std::optional<net::StatusValues>& status() { return world_.status; }

 private:
  void sendStep(const TalkStep* step, const Send& send);
  // The talk goes on at `next` (ends when it names no step).
  void moveOn(const std::string& next, const Send& send);
  void answerDialog(const DialogAnswer& a, const Send& send);
  void answerMenu(const MenuAnswer& a, const Send& send);
  void answerBoard(const BoardRequest& r, const Send& send);
  void sendPosts(int boardId, bool fromStart, const Send& send);
  void sendRanking(int category, int page, const Send& send) const;
  std::vector<net::GroupMember> groupMembers() const;
  DemoBoard* board(int id);
  // The letters (`mail`) or the posts of a board; null for no such board.
  std::vector<BoardPost>* postsOf(bool mail, int boardId);
  const BoardPost* findPost(bool mail, int boardId, int postId);
  std::string itemNameInSlot(int slot) const;
  // A purchase of `count` of the goods chosen last; false when the gold or
  // the inventory's room does not suffice.
  bool buyChosenGoods(int count, const Send& send);
  // One item of `slot` sold to the character of `step`.
  void sellOne(const TalkStep& step, int slot, const Send& send);
  void sendGold(const Send& send) const;
  // Someone a letter can go to: the player, a player of the world or a
  // user online.
  bool knownName(const std::string& name) const;
  const WorldPlayer* playerNamed(const std::string& name) const;

  WindowWorld world_;
  std::uint32_t playerId_ = 0;
  std::string name_;
  std::vector<WorldPlayer> players_;
  WorldPlayer ownLook_;
  // What the player can put on again, by item name: the equipment code it
  // was worn at.
  std::map<std::string, int> wornAt_;
  bool kept_ = false;
  std::vector<DemoBoard> boards_;
  std::vector<BoardPost> mail_;
  std::vector<DemoPaper> papers_;
  Today today_;

  // The open talk: whose it is, at which step, and the last answer.
  std::uint32_t talker_ = 0;
  const TalkStep* open_ = nullptr;
  std::string answer_;
  std::optional<net::MenuEntry> chosenGoods_;
  // Posts of each board (0: the mailbox) already sent in the list's pages.
  std::map<int, std::size_t> listed_;
};

}  // namespace tavrin::test
