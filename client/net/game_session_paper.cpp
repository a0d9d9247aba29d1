// Paper popups: an editable paper for an inventory slot (0x1B) and a
// read-only one (0x35), each with its size in characters and its text.
#include "client/net/frame_fields.h"
#include "client/net/game_session.h"

namespace tavrin::net {
namespace {

constexpr std::uint8_t kEditablePaperOpcode = 0x1B;
constexpr std::uint8_t kEditableMode = 2;
constexpr std::uint8_t kReadOnlyMode = 1;
// The last inventory slot an editable paper may belong to.
constexpr std::uint8_t kMaxPaperSlot = 51;

}  // namespace

void GameSession::handlePaper(const FrameFields& f) {
  if (f.len() <= 10) return;
  const std::size_t n = f.u16(9);
  if (!f.has(11, n)) return;
  PaperText fresh;
  if (f.u8(3) == kEditablePaperOpcode) {
    fresh.mode = kEditableMode;
    fresh.slot = f.u8(5);
    fresh.columns = f.u8(7);
    fresh.rows = f.u8(8);
    if (fresh.slot > kMaxPaperSlot) return;
  } else {
    fresh.mode = kReadOnlyMode;
    fresh.columns = f.u8(6);
    fresh.rows = f.u8(7);
  }
  fresh.text = f.text(11, n);
  paper = std::move(fresh);
  ++paperCounter;
}

}  // namespace tavrin::net
