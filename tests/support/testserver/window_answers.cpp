/*
 * Answers the client's window requests on the map server: talk dialogs with their buy and sell
 * menus, papers, boards and mail, the user list, rankings, the status page and the group. Requests
 * on the own pages and inventory requests are handed to other answerers. begin() copies the world
 * for a new client. Boards, letters and papers are copied only at the first begin(), so what
 * players write there survives later clients. A conversation is held in talker_ (the character
 * spoken to), open_ (the step on screen) and answer_ (the last answer), and sendStep() puts
 * answer_ into the text of each later step. Gold and slot changes from buying and selling are sent
 * back at once through Send.
 */
#include "tests/support/testserver/window_answers.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <cctype>
#include <ctime>

#include "tests/support/testserver/board_frames.h"
#include "tests/support/testserver/dialog_frames.h"
#include "tests/support/testserver/inventory_answers.h"
#include "tests/support/testserver/inventory_frames.h"
#include "tests/support/testserver/own_page_answers.h"
#include "tests/support/testserver/status_page_frames.h"

namespace tavrin::test {
namespace {

constexpr std::uint8_t kDialogOpcode = 0x30;
constexpr std::uint8_t kPromptOpcode = 0x2F;
constexpr std::uint8_t kBoardOpcode = 0x31;
constexpr std::uint8_t kUserListOpcode = 0x36;
constexpr std::uint8_t kRankingOpcode = 0x7D;

// The dialog buttons of an answer.
constexpr std::uint8_t kButtonBack = 0;
// answerDialog() steps back on kButtonBack only from a Say step that has a back step; any button
// other than kButtonNext closes the dialog.
constexpr std::uint8_t kButtonNext = 2;

const char* const kNoPost = "There is no such post.";
const char* const kNoLetter = "There is no such letter.";

std::string withAnswer(std::string text, const std::string& answer) {
  static const std::string kMark = "{answer}";
  // Every mark is replaced. The search resumes after the inserted answer, so an answer that itself
  // contains "{answer}" is not expanded again. "You chose {answer}." with "Red" gives "You chose
  // Red.".
  for (std::size_t at = text.find(kMark); at != std::string::npos; at = text.find(kMark, at + answer.size())) {
    text.replace(at, kMark.size(), answer);
  }
  return text;
}

// The dialog kind a step goes out as, and comes back with.
int dialogKind(TalkStep::Kind kind) {
  // Goods and Sell share kinds 2 and 4 with Choose and Ask, but they go out as menus, and
  // answerDialog() refuses them.
  switch (kind) {
    case TalkStep::Kind::Say: return 1;
    case TalkStep::Kind::Choose: return 2;
    case TalkStep::Kind::Amount: return 3;
    case TalkStep::Kind::Ask: return 4;
    case TalkStep::Kind::Goods: return 2;
    case TalkStep::Kind::Sell: return 4;
  }
  return 0;
}

bool sameName(const std::string& a, const std::string& b) {
  // Bytes are compared case-insensitively with tolower. The cast to unsigned char keeps negative
  // char values, such as UTF-8 bytes, within what tolower accepts.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// A sell step buys the items its goods name, or any item when it names none.
bool buysItem(const TalkStep& step, const net::InventoryItem& item) {
  return step.goods.empty() || std::any_of(step.goods.begin(), step.goods.end(),
                                           [&](const net::MenuEntry& e) { return e.name == item.name; });
}

std::pair<int, int> systemToday() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  // The date is UTC; the month becomes 1..12.
  gmtime_r(&now, &parts);
  return {parts.tm_mon + 1, parts.tm_mday};
}

net::PostResult result(bool ok, bool deletion, const std::string& message) {
  net::PostResult r;
  // The deletion flag goes into subTypeSeven, so delete results go out with a different result
  // kind from the others.
  r.subTypeSeven = deletion;
  r.resultFlag = ok;
  r.message = message;
  return r;
}

}  // namespace

void WindowAnswers::begin(const WindowWorld& world, std::uint32_t playerId, const std::string& name,
                          const std::vector<WorldPlayer>& players, const WorldPlayer& ownLook) {
  world_ = world;
  playerId_ = playerId;
  name_ = name;
  players_ = players;
  ownLook_ = ownLook;
  wornAt_.clear();
  // Maps each equipped item's name to its code, for the own-page answers.
  for (const net::EquipmentItem& e : world.equipment) wornAt_[e.name] = e.code;
  // Boards, mail and papers are copied from the first world only; a later begin() keeps what was
  // written before.
  if (!kept_) {
    kept_ = true;
    boards_ = world.boards;
    mail_ = world.mail;
    papers_ = world.papers;
  }
  // No conversation or listing carries over to the new client.
  talker_ = 0;
  open_ = nullptr;
  answer_.clear();
  chosenGoods_.reset();
  listed_.clear();
}

void WindowAnswers::sendEntry(const Send& send) const {
  // Sent in this order on entry: status, inventory, equipment, spells, timed effects, then the
  // group when there is one.
  if (world_.status) {
    send(kStatusOpcode, statusBody(kStatusHasBlocks | kStatusStatsBlock | kStatusGaugesBlock | kStatusWealthBlock,
                                   *world_.status, flagsTail(world_.playerFlags)));
  }
  for (const net::InventoryItem& item : world_.inventory) {
    // The durability fields go out only for an item that has them.
    const bool extras = item.extraA != 0 || item.extraB != 0 || item.extraC != 0;
    send(kInventorySlotOpcode, inventorySlotBody(item, extras));
  }
  for (const net::EquipmentItem& item : world_.equipment) send(kEquipmentSlotOpcode, equipmentSlotBody(item));
  for (const net::SpellSlot& spell : world_.spells) send(kSpellSlotOpcode, spellSlotBody(spell));
  for (const net::TimedEffect& effect : world_.effects) {
    if (effect.byId) {
      send(kTimedEffectByNumberOpcode, timedEffectByNumberBody(static_cast<std::uint16_t>(effect.id), effect.seconds));
    } else {
      send(kTimedEffectByNameOpcode, timedEffectByNameBody(effect.name, effect.seconds));
    }
  }
  if (!world_.group.empty()) send(kGroupOpcode, groupListBody(groupMembers()));
}

bool WindowAnswers::answer(std::uint8_t opcode, const Bytes& body, const Send& send) {
  switch (opcode) {
    case kClickEntityOpcode: {
      // 0, then the entity's id.
      if (body.size() != 5 || body[0] != 0) return true;
      const std::uint32_t id = u32At(body, 1);
      const auto holder = world_.paperHolders.find(id);
      // A paper holder shows every paper that carries its name, editable papers (mode 2) in the
      // editable form. A click on a holder never starts a talk.
      if (holder != world_.paperHolders.end()) {
        for (const DemoPaper& p : papers_) {
          if (p.name != holder->second) continue;
          if (p.paper.mode == 2) {
            send(kEditablePaperOpcode, editablePaperBody(p.paper));
          } else {
            send(kReadOnlyPaperOpcode, readOnlyPaperBody(p.paper));
          }
        }
        return true;
      }
      const auto talk = world_.talks.find(id);
      if (talk == world_.talks.end()) return true;
      talker_ = id;
      // A new talk starts with no answer and opens the talk's first step; a missing step just
      // leaves no dialog open.
      answer_.clear();
      sendStep(world_.step(talk->second), send);
      return true;
    }
    case kDialogAnswerOpcode:
      if (const auto a = readDialogAnswer(body)) answerDialog(*a, send);
      return true;
    case kMenuAnswerOpcode:
      if (const auto a = readMenuAnswer(body)) answerMenu(*a, send);
      return true;
    case kPaperTextOpcode:
      // What the player wrote stays on the paper of that slot.
      if (const auto a = readPaperText(body)) {
        for (DemoPaper& p : papers_) {
          // Only editable papers with the written paper's slot take the text; it replaces the old
          // text.
          if (p.paper.mode == 2 && p.paper.slot == a->paperId) p.paper.text = a->text;
        }
      }
      return true;
    case kBoardRequestOpcode:
      // A world without boards and letters has no post office.
      if (world_.boards.empty() && world_.mail.empty()) return true;
      if (const auto r = readBoardRequest(body)) answerBoard(*r, send);
      return true;
    case kUserListRequestOpcode: {
      // The list is answered only for an empty request and only when the world has user seats.
      if (!body.empty() || world_.users.empty()) return true;
      net::UserList list;
      for (const UserSeat& seat : world_.users) {
        list.users.push_back(seat.entry);
        // The player's own seat shows the player's name, cut to 16 bytes.
        if (seat.self) list.users.back().name = name_.substr(0, 16);
      }
      list.total = list.otherCount = static_cast<int>(list.users.size());
      send(kUserListOpcode, userListBody(list));
      return true;
    }
    case kRankingRequestOpcode: {
      // 0, 0, the category, nine 0 bytes, (page + 1) x 10.
      if (body.size() != 13) return true;
      // The last byte is (page + 1) x 10, so 30 asks for page 2; any value below 10 asks for page
      // 0.
      const int last = body[12];
      sendRanking(body[2], last >= 10 ? last / 10 - 1 : 0, send);
      return true;
    }
    case kStatusPageRequestOpcode:
      // 0 asks for the status page; 1 comes while the group is shown.
      if (body.size() != 1) return true;
      // Each form is answered only when the world has what it asks for.
      if (body[0] == 0 && world_.statusPage) send(kStatusPageOpcode, statusPageBody(*world_.statusPage));
      if (body[0] == 1 && !world_.group.empty()) send(kGroupOpcode, groupListBody(groupMembers()));
      return true;
    default:
      // What the player does on the own pages, and items used or swapped,
      // change the world held here.
      if (answerOwnPageRequest(opcode, body, world_, wornAt_, send)) return true;
      return answerInventoryRequest(opcode, body, world_.inventory, send);
  }
}

std::optional<net::InventoryItem> WindowAnswers::dropItem(const Bytes& body, const Send& send) {
  return answerDropRequest(body, world_.inventory, send);
}

bool WindowAnswers::takeGroundItem(const net::InventoryItem& item, const Send& send) {
  // Without status values the slot count passed on is 0.
  const int slots = world_.status ? world_.status->inventorySize : 0;
  return addPickedUpItem(item, slots, world_.inventory, send);
}

void WindowAnswers::sendStep(const TalkStep* step, const Send& send) {
  // A null step closes the conversation, because open_ then matches no answer.
  open_ = step;
  if (step == nullptr) return;
  const std::string text = withAnswer(step->text, answer_);
  switch (step->kind) {
    case TalkStep::Kind::Say:
    case TalkStep::Kind::Choose:
    case TalkStep::Kind::Ask: {
      net::DialogPrompt d;
      d.kind = dialogKind(step->kind);
      d.dialogId = talker_;
      d.text = text;
      // Back and next buttons appear only when the step names a step to go to.
      d.hasPrevious = !step->back.empty();
      d.hasNext = !step->next.empty();
      for (const TalkStep::Option& o : step->options) d.options.push_back(o.text);
      d.replyTag = step->tag;
      d.maxLength = static_cast<std::uint8_t>(step->maxLength);
      d.defaultText = withAnswer(step->defaultText, answer_);
      send(kDialogOpcode, dialogBody(d, true, true));
      return;
    }
    case TalkStep::Kind::Amount: {
      net::DialogPrompt d;
      d.kind = 3;
      d.dialogId = talker_;
      d.text = text;
      d.replyTag = step->tag;
      // An amount prompt carries its maximum length as a 16-bit value instead of the dialog's
      // single byte.
      send(kPromptOpcode, inputPromptBody(d, static_cast<std::uint16_t>(step->maxLength), true, true));
      return;
    }
    case TalkStep::Kind::Goods:
    case TalkStep::Kind::Sell: {
      net::DialogMenu m;
      m.kind = dialogKind(step->kind);
      m.menuId = talker_;
      m.text = text;
      if (step->kind == TalkStep::Kind::Goods) {
        m.entries = step->goods;
      } else {
        // A sell menu offers the inventory slots of items the step buys; those entries carry only
        // the slot.
        for (const net::InventoryItem& item : world_.inventory) {
          if (!buysItem(*step, item)) continue;
          net::MenuEntry entry;
          entry.slot = static_cast<std::uint8_t>(item.slot);
          m.entries.push_back(entry);
        }
      }
      send(kPromptOpcode, menuBody(m, true, true));
      return;
    }
  }
}

void WindowAnswers::moveOn(const std::string& next, const Send& send) {
  sendStep(next.empty() ? nullptr : world_.step(next), send);
}

void WindowAnswers::answerDialog(const DialogAnswer& a, const Send& send) {
  // Only the open dialog of the character talking is answered.
  if (open_ == nullptr || a.dialogId != talker_ || a.kind != dialogKind(open_->kind) ||
      open_->kind == TalkStep::Kind::Goods || open_->kind == TalkStep::Kind::Sell) {
    return;
  }
  const TalkStep& step = *open_;
  if (a.button == kButtonBack && step.kind == TalkStep::Kind::Say && !step.back.empty()) {
    moveOn(step.back, send);
  } else if (a.button != kButtonNext) {
    open_ = nullptr;
  } else if (step.kind == TalkStep::Kind::Choose) {
    // Choices count from 1, so choice 2 takes the second option, and that option's text becomes
    // the answer.
    if (a.choice < 1 || a.choice > step.options.size()) return;
    answer_ = step.options[a.choice - 1u].text;
    moveOn(step.options[a.choice - 1u].next, send);
  } else {
    // Only an Ask step records the typed input; a Say step goes on with the answer it had.
    if (step.kind == TalkStep::Kind::Ask) answer_ = a.input;
    moveOn(step.next, send);
  }
}

void WindowAnswers::answerMenu(const MenuAnswer& a, const Send& send) {
  if (open_ == nullptr) return;
  const TalkStep& step = *open_;
  // A closed menu or amount prompt ends the conversation; closing any other kind of step leaves it
  // open.
  if (a.form == MenuAnswer::Form::Closed) {
    // A prompt or menu closed (or a prompt the client could not read).
    if (step.kind == TalkStep::Kind::Amount || step.kind == TalkStep::Kind::Goods ||
        step.kind == TalkStep::Kind::Sell) {
      open_ = nullptr;
    }
    return;
  }
  // The prompt must carry the open step's tag. Its input becomes the answer even when the purchase
  // fails.
  if (a.form == MenuAnswer::Form::Prompt && step.kind == TalkStep::Kind::Amount && a.tag == step.tag) {
    answer_ = a.input;
    if (step.buys) {
      int count = 0;
      const auto r = std::from_chars(a.input.data(), a.input.data() + a.input.size(), count);
      // The whole input must be a number of at least 1. "12" buys 12, while "12a", "0" or "" lead
      // to the step's poor branch.
      const bool number = r.ec == std::errc() && r.ptr == a.input.data() + a.input.size() && count >= 1;
      if (!number || !buyChosenGoods(count, send)) {
        moveOn(step.poor, send);
        return;
      }
    }
  } else if (a.form == MenuAnswer::Form::Goods && step.kind == TalkStep::Kind::Goods &&
             std::any_of(step.goods.begin(), step.goods.end(),
                         [&](const net::MenuEntry& e) { return e.name == a.name; })) {
    answer_ = a.name;
    for (const net::MenuEntry& e : step.goods) {
      if (e.name == a.name) chosenGoods_ = e;
    }
  } else if (a.form == MenuAnswer::Form::Slot && step.kind == TalkStep::Kind::Sell &&
             std::any_of(world_.inventory.begin(), world_.inventory.end(), [&](const net::InventoryItem& i) {
               return i.slot == a.slot && buysItem(step, i);
             })) {
    answer_ = itemNameInSlot(a.slot);
    sellOne(step, a.slot, send);
  } else {
    return;
  }
  // Each accepted answer moves on to the step's next step; an empty name there ends the talk.
  moveOn(step.next, send);
}

bool WindowAnswers::buyChosenGoods(int count, const Send& send) {
  // No chosen goods, no status or more than 999 items refuses the purchase, as does too little
  // gold below.
  if (!chosenGoods_ || !world_.status || count > 999) return false;
  const net::MenuEntry& goods = *chosenGoods_;
  // The cost is worked out in 64 bits, so a large price times 999 cannot wrap; a value of 25 times
  // 4 costs 100.
  const std::int64_t cost = std::int64_t{goods.value} * count;
  if (cost > world_.status->gold) return false;
  auto stack = std::find_if(world_.inventory.begin(), world_.inventory.end(),
                            [&](const net::InventoryItem& i) { return i.name == goods.name; });
  // Goods join the first stack with their name, or else take the lowest free slot from 1 up to the
  // inventory size (52 when none is set).
  if (stack == world_.inventory.end()) {
    const int capacity = world_.status->inventorySize >= 1 ? world_.status->inventorySize : 52;
    int slot = 0;
    for (int s = 1; s <= capacity && slot == 0; ++s) {
      if (std::none_of(world_.inventory.begin(), world_.inventory.end(),
                       [s](const net::InventoryItem& i) { return i.slot == s; })) {
        slot = s;
      }
    }
    if (slot == 0) return false;
    net::InventoryItem item;
    item.slot = slot;
    item.icon = goods.icon;
    item.colour = goods.colour;
    item.name = goods.name;
    item.text = goods.name;  // its kind; the goods' text describes it
    // Starts empty; the bought count is added below together with the existing-stack case.
    item.count = 0;
    world_.inventory.push_back(item);
    stack = world_.inventory.end() - 1;
  }
  stack->count += static_cast<std::uint32_t>(count);
  world_.status->gold -= static_cast<std::uint32_t>(cost);
  send(kInventorySlotOpcode, inventorySlotBody(*stack, false));
  sendGold(send);
  return true;
}

void WindowAnswers::sellOne(const TalkStep& step, int slot, const Send& send) {
  const auto item = std::find_if(world_.inventory.begin(), world_.inventory.end(),
                                 [slot](const net::InventoryItem& i) { return i.slot == slot; });
  if (item == world_.inventory.end()) return;
  // An item's price is the value of the goods entry with its name. When the step names no goods,
  // every item sells for 1.
  std::uint32_t price = step.goods.empty() ? 1 : 0;
  for (const net::MenuEntry& e : step.goods) {
    if (e.name == item->name) price = e.value;
  }
  // One item is sold at a time; the last one empties the slot.
  if (item->count > 1) {
    item->count -= 1;
    send(kInventorySlotOpcode, inventorySlotBody(*item, false));
  } else {
    world_.inventory.erase(item);
    send(kInventoryClearOpcode, inventoryClearBody(static_cast<std::uint8_t>(slot)));
  }
  if (world_.status) {
    // Gold is added in 64 bits and capped at 2^32-1.
    world_.status->gold = static_cast<std::uint32_t>(
        std::min<std::uint64_t>(std::uint64_t{world_.status->gold} + price, 0xFFFFFFFFu));
    sendGold(send);
  }
}

void WindowAnswers::sendGold(const Send& send) const {
  if (world_.status) {
    send(kStatusOpcode, statusBody(kStatusHasBlocks | kStatusWealthBlock, *world_.status, flagsTail(world_.playerFlags)));
  }
}

void WindowAnswers::answerBoard(const BoardRequest& r, const Send& send) {
  // The sub-request codes are 1 to list the boards, 2 and 9 to list posts, 3 to read, 4 to write,
  // 5 to delete and 6 to send a letter.
  const bool mail = r.mail();
  switch (r.sub) {
    case 1: {
      net::BoardList list;
      for (const DemoBoard& b : boards_) list.boards.push_back({b.id, b.name});
      // The player's mailbox is listed as board 0.
      list.boards.push_back({0, kMailboxName});
      send(kBoardOpcode, boardListBody(list));
      return;
    }
    case 2:
    case 9:
      // Sub 9 or the request's fromStart flag lists from the newest post again; otherwise the next
      // page follows.
      sendPosts(mail ? 0 : r.board, r.sub == 9 || r.fromStart, send);
      return;
    case 3: {
      const BoardPost* found = findPost(mail, r.board, r.post);
      if (found == nullptr) {
        send(kBoardOpcode, postResultBody(result(false, false, mail ? kNoLetter : kNoPost)));
        return;
      }
      net::Post post;
      post.postId = found->id;
      post.author = found->author;
      post.month = found->month;
      post.day = found->day;
      post.subject = found->subject;
      post.body = found->text;
      // A letter goes out as kind 5 and a board post as kind 3.
      send(kBoardOpcode, postBody(post, mail ? 5 : 3));
      return;
    }
    case 4: {
      DemoBoard* b = board(r.board);
      if (b == nullptr || !b->canWrite) {
        send(kBoardOpcode, postResultBody(result(false, false, "You cannot write on this board.")));
        return;
      }
      // A new post takes the highest id plus one, so ids 3 and 7 give 8; once an id reaches 65535
      // the board takes no more.
      int id = 0;
      for (const BoardPost& p : b->posts) id = std::max(id, p.id);
      if (id >= 65535) {
        send(kBoardOpcode, postResultBody(result(false, false, "This board is full.")));
        return;
      }
      // today_, when set, gives the date instead of the system clock.
      const auto [month, day] = today_ ? today_() : systemToday();
      b->posts.push_back({id + 1, name_, month, day, r.subject, r.text, false});
      send(kBoardOpcode, postResultBody(result(true, false, "Your post is on the board.")));
      return;
    }
    case 5: {
      std::vector<BoardPost>* posts = postsOf(mail, r.board);
      const BoardPost* found = findPost(mail, r.board, r.post);
      if (posts == nullptr || found == nullptr) {
        send(kBoardOpcode, postResultBody(result(false, true, mail ? kNoLetter : kNoPost)));
        return;
      }
      // A board post can be deleted only by its author, compared case-insensitively; any letter in
      // the mailbox can be deleted.
      if (!mail && !sameName(found->author, name_)) {
        send(kBoardOpcode, postResultBody(result(false, true, "You can only delete your own posts.")));
        return;
      }
      // The index comes from the post's distance to data() in the same vector.
      posts->erase(posts->begin() + (found - posts->data()));
      send(kBoardOpcode, postResultBody(result(true, true, mail ? "The letter is deleted." : "The post is deleted.")));
      return;
    }
    case 6: {
      // The recipient must be the player, a world player or a user-list seat.
      if (!knownName(r.recipient)) {
        send(kBoardOpcode, postResultBody(result(false, false, "There is no one called " + r.recipient + ".")));
        return;
      }
      const std::pair<int, int> today = today_ ? today_() : systemToday();
      const auto deliver = [&](const std::string& from, const std::string& subject, const std::string& text) {
        int id = 0;
        for (const BoardPost& p : mail_) id = std::max(id, p.id);
        // Letters arrive in the player's own mailbox; once ids reach 65535 a new letter is dropped
        // without notice.
        if (id < 65535) mail_.push_back({id + 1, from, today.first, today.second, subject, text, false});
      };
      // A letter to oneself is delivered, a world player answers with a reply, and a name known
      // only from the user list gets nothing. Each of these cases reports success.
      if (sameName(r.recipient, name_)) {
        deliver(name_, r.subject, r.text);
      } else if (const WorldPlayer* other = playerNamed(r.recipient)) {
        // Another player answers at once with a short reply.
        const bool replied = r.subject.compare(0, 3, "re:") == 0;
        std::string subject = replied ? r.subject : "re: " + r.subject;
        if (subject.size() > kReplySubjectMax) {
          std::size_t cut = kReplySubjectMax;  // at the start of a character
          while (cut > 0 && (static_cast<unsigned char>(subject[cut]) & 0xC0) == 0x80) --cut;
          subject.resize(cut);
        }
        deliver(other->name, subject, kReplyText);
      }
      send(kBoardOpcode, postResultBody(result(true, false, "Your letter is on its way.")));
      return;
    }
    default:
      return;
  }
}

// Pages through a board or the mailbox, newest first, up to kPostsPerPage at a time. listed_
// remembers per board how many were already sent.
void WindowAnswers::sendPosts(int boardId, bool fromStart, const Send& send) {
  const std::vector<BoardPost>* posts = &mail_;
  net::PostList list;
  list.boardId = boardId;
  if (boardId == 0) {
    list.title = kMailboxName;
    list.canWrite = true;
    list.secondFlag = true;
  } else {
    const DemoBoard* b = board(boardId);
    if (b == nullptr) {
      send(kBoardOpcode, postResultBody(result(false, false, "There is no such board.")));
      return;
    }
    posts = &b->posts;
    list.title = b->name;
    list.canWrite = b->canWrite;
    // Every list marks that posts may be deleted; answerBoard() still refuses posts of other
    // authors.
    list.secondFlag = true;  // own posts may be deleted
  }
  std::size_t& listed = listed_[boardId];
  if (fromStart) listed = 0;
  // Newest first.
  for (std::size_t i = listed; i < posts->size() && list.posts.size() < kPostsPerPage; ++i) {
    // Count i from the newest: i = 0 is the last post added.
    const BoardPost& p = (*posts)[posts->size() - 1 - i];
    list.posts.push_back({p.marked, p.id, p.author, p.month, p.day, p.subject});
  }
  listed += list.posts.size();
  send(kBoardOpcode, postListBody(list, boardId == 0 ? 4 : 2));
}

void WindowAnswers::sendRanking(int category, int page, const Send& send) const {
  // A world without rankings does not answer.
  if (world_.rankings.empty()) return;
  // An unknown category gets the first ranking.
  const DemoRanking* ranking = &world_.rankings.front();
  for (const DemoRanking& r : world_.rankings) {
    // The last ranking with the asked category wins.
    if (r.category.id == category) ranking = &r;
  }
  net::RankingList list;
  for (const DemoRanking& r : world_.rankings) list.categories.push_back(r.category);
  std::vector<net::RankingRow> rows = ranking->rows;
  // Sorted by score, highest first; the stable sort keeps rows with equal scores in their stored
  // order, and ranks are then numbered from 1.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const net::RankingRow& a, const net::RankingRow& b) { return a.score > b.score; });
  for (std::size_t i = 0; i < rows.size(); ++i) rows[i].rank = static_cast<int>(i + 1);
  // Page 2 starts at row 2 x kRankingRowsPerPage; a page past the end sends no rows.
  const std::size_t first = static_cast<std::size_t>(page) * kRankingRowsPerPage;
  for (std::size_t i = first; i < rows.size() && i < first + kRankingRowsPerPage; ++i) list.rows.push_back(rows[i]);
  list.trailerA = ranking->category.id;
  // The total counts all rows of the ranking, capped at 255.
  list.total = static_cast<int>(std::min<std::size_t>(rows.size(), 255));
  send(kRankingOpcode, rankingBody(list));
}

std::vector<net::GroupMember> WindowAnswers::groupMembers() const {
  std::vector<net::GroupMember> members;
  for (const GroupSeat& seat : world_.group) {
    net::GroupMember m = seat.member;
    // The look the server gives players it lists (the own player's included).
    WorldPlayer look;
    // The player's own seat takes the player's id, look and name. Other seats take the look of the
    // world player with the same id, or an empty look when there is none.
    if (seat.self) {
      m.id = playerId_;
      look = ownLook_;
      look.name = name_;
    } else {
      for (const WorldPlayer& p : players_) {
        if (p.id == m.id) look = p;
      }
    }
    // A name set on the seat is kept; only a missing one comes from the look.
    if (m.name.empty()) m.name = look.name;
    m.face = look.face;
    m.hair = look.hair;
    m.hairDye = look.hairDye;
    members.push_back(m);
  }
  return members;
}

std::vector<BoardPost>* WindowAnswers::postsOf(bool mail, int boardId) {
  // Letters are always the mailbox, whatever board id came with the request.
  if (mail) return &mail_;
  DemoBoard* b = board(boardId);
  return b != nullptr ? &b->posts : nullptr;
}

const BoardPost* WindowAnswers::findPost(bool mail, int boardId, int postId) {
  const std::vector<BoardPost>* posts = postsOf(mail, boardId);
  if (posts == nullptr) return nullptr;
  for (const BoardPost& p : *posts) {
    if (p.id == postId) return &p;
  }
  return nullptr;
}

DemoBoard* WindowAnswers::board(int id) {
  for (DemoBoard& b : boards_) {
    if (b.id == id) return &b;
  }
  return nullptr;
}

std::string WindowAnswers::itemNameInSlot(int slot) const {
  for (const net::InventoryItem& item : world_.inventory) {
    if (item.slot == slot) return item.name;
  }
  return {};
}

// The first player whose name matches case-insensitively.
const WorldPlayer* WindowAnswers::playerNamed(const std::string& name) const {
  for (const WorldPlayer& p : players_) {
    if (sameName(p.name, name)) return &p;
  }
  return nullptr;
}

bool WindowAnswers::knownName(const std::string& name) const {
  if (sameName(name, name_)) return true;
  for (const WorldPlayer& p : players_) {
    if (sameName(p.name, name)) return true;
  }
  for (const UserSeat& u : world_.users) {
    // The player's own user seat is skipped; the player's name was checked first.
    if (!u.self && sameName(u.entry.name, name)) return true;
  }
  return false;
}

bool WindowAnswers::sendProfile(std::uint32_t id, const WorldPlayer& look, const Send& send) const {
  const auto found = world_.profiles.find(id);
  if (found == world_.profiles.end()) return false;
  // The stored profile supplies everything but the look, which comes from `look` with the given id
  // and name.
  net::UserProfile p = found->second;
  p.name = look.name;
  p.entityId = id;
  p.gender = look.gender;
  p.face = look.face;
  p.hair = look.hair;
  p.hairDye = look.hairDye;
  p.faceDye = look.faceDye;
  p.skinTone = look.skinTone;
  p.bodyCode = keptLookCode(look.bodyCode);
  p.bodyDye = look.bodyDye;
  p.weapon = keptLookCode(look.weapon);
  p.weaponDye = look.weaponDye;
  p.shield = keptLookCode(look.shield);
  p.shieldDye = look.shieldDye;
  p.helmet = look.helmet;
  // With no helmet (a negative code) the helmet dye goes out as -1.
  p.helmetDye = look.helmet < 0 ? -1 : look.helmetDye;
  p.faceDeco = keptLookCode(look.faceDeco);
  p.faceDecoDye = look.faceDecoDye;
  p.hairDeco = keptLookCode(look.hairDeco);
  p.hairDecoDye = look.hairDecoDye;
  p.faceDeco2 = keptLookCode(look.faceDeco2);
  p.faceDeco2Dye = look.faceDeco2Dye;
  p.mantle = keptLookCode(look.mantle);
  p.mantleDye = look.mantleDye;
  p.neck = keptLookCode(look.neck);
  p.neckDye = look.neckDye;
  p.shoes = keptLookCode(look.shoes);
  p.shoesDye = look.shoesDye;
  send(kUserProfileOpcode, userProfileBody(p, LegendPlacement::Fixed));
  return true;
}

}  // namespace tavrin::test
