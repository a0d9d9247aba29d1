// The group list (0x63 sub-type 2): the members with their portraits and
// gauges. Only a list that holds every member it announces replaces the old
// one; the highlighted members come first, each part in the server's order.
#include <algorithm>

#include "client/net/frame_fields.h"
#include "client/net/game_session.h"

namespace tavrin::net {
namespace {

constexpr std::uint8_t kGroupListSubType = 2;
// After a member's id and name: flags, portrait look and four gauges.
constexpr std::size_t kMemberBlockSize = 35;

// The member block at `at` (after the name).
void readMemberBlock(const FrameFields& f, std::size_t at, GroupMember& m) {
  m.highlighted = f.u8(at) == 1;
  m.flagByte = f.u8(at + 1);
  m.face = f.u8(at + 2);
  m.hair = f.u8(at + 3);
  m.hairDye = f.u8(at + 4);
  if (f.u8(at + 6) == 1) {
    m.helmet = f.code16(at + 7);
    m.helmetDye = f.u8(at + 9);
  }
  m.faceDeco = f.code16(at + 10);
  m.faceDecoDye = f.u8(at + 12);
  m.hairDeco = f.code16(at + 13);
  m.hairDecoDye = f.u8(at + 15);
  m.faceDeco2 = f.code16(at + 16);
  m.faceDeco2Dye = f.u8(at + 18);
  m.maxVita = f.u32(at + 19);
  m.vita = f.u32(at + 23);
  m.maxMana = f.u32(at + 27);
  m.mana = f.u32(at + 31);
}

}  // namespace

void GameSession::handleGroup(const FrameFields& f) {
  if (f.len() < 7 || f.u8(5) != kGroupListSubType) return;
  const std::size_t announced = f.u8(6);
  std::vector<GroupMember> members;
  std::size_t at = 7;
  while (members.size() < announced) {
    if (!f.has(at, 5)) break;
    const std::size_t nameLength = f.u8(at + 4);
    const std::size_t block = at + 5 + nameLength;
    if (!f.has(block, kMemberBlockSize)) break;
    GroupMember m;
    m.id = f.u32(at);
    m.name = f.text(at + 5, nameLength);
    readMemberBlock(f, block, m);
    members.push_back(std::move(m));
    at = block + kMemberBlockSize;
  }
  if (members.size() != announced) return;
  std::stable_partition(members.begin(), members.end(), [](const GroupMember& m) { return m.highlighted; });
  groupMembers = std::move(members);
  ++groupCounter;
}

}  // namespace tavrin::net
