// The exchange with another player (0x42): started, asked for a count,
// items and gold put up on either side, cancelled, confirmed and finished.
// Every sub-type that is handled bumps exchangeCounter; items, counts and
// gold arriving while no exchange is open change nothing. Fields the body
// does not hold read as 0 (the trailer is not part of the body).
#include "client/net/frame_fields.h"
#include "client/net/game_session.h"

namespace tavrin::net {
namespace {

enum ExchangeSubType : std::uint8_t {
  kExchangeStart = 0,
  kExchangeAskCount = 1,
  kExchangeItem = 2,
  kExchangeGold = 3,
  kExchangeCancelled = 4,
  kExchangeConfirmation = 5,
};

// Flag bytes of ExchangeState::confirmFlags.
constexpr std::size_t kOwnOk = 0;
constexpr std::size_t kOwnOkAcknowledged = 1;
constexpr std::size_t kPartnerOk = 2;
constexpr std::size_t kFinished = 3;

// The byte-counted text at `at`, empty when it does not lie in the body.
std::string str8(const FrameFields& f, std::size_t at) {
  if (!f.has(at, 1)) return {};
  return f.text(at + 1, f.u8(at));
}

}  // namespace

void GameSession::handleExchange(const FrameFields& f) {
  if (f.len() < 7) return;
  const bool ownSide = f.u8(6) == 0;
  switch (f.u8(5)) {
    case kExchangeStart: {
      const std::size_t n = f.u8(10);
      if (!f.has(10, 1 + n)) return;
      exchange.reset();
      exchange.active = true;
      exchange.partnerId = f.u32(6);
      exchange.partnerName = f.text(11, n);
      exchange.partnerLevel = f.u16(11 + n);
      break;
    }
    case kExchangeAskCount:
      if (!exchange.active) return;
      exchange.askCount = true;
      exchange.askSlot = f.u8(6);
      break;
    case kExchangeItem: {
      if (!exchange.active) return;
      const std::size_t n = f.u8(11);
      if (!f.has(11, 1 + n)) return;
      ExchangeItem item;
      const std::uint16_t icon = f.u16(8);
      item.icon = icon == 0xFFFF ? -1 : lessBase(icon, 0xC000);
      item.colour = f.u8(10);
      item.name = f.text(12, n);
      (ownSide ? exchange.ownItems : exchange.partnerItems).push_back(std::move(item));
      break;
    }
    case kExchangeGold:
      if (!exchange.active) return;
      (ownSide ? exchange.ownGold : exchange.partnerGold) = f.u32(7);
      break;
    case kExchangeCancelled:
      exchange.message = str8(f, 7);
      exchange.completed = false;
      exchange.active = false;
      break;
    case kExchangeConfirmation:
      if (f.u8(6) == 1) {
        // An acknowledgement: of the own OK when it was sent, else the
        // partner's OK.
        exchange.confirmFlags[exchange.confirmFlags[kOwnOk] != 0 ? kOwnOkAcknowledged : kPartnerOk] = 1;
        exchange.message.clear();
      } else {
        exchange.confirmFlags[kFinished] = 1;
        exchange.message = str8(f, 7);
        exchange.completed = true;
        exchange.active = false;
      }
      break;
    default:
      return;
  }
  ++exchangeCounter;
}

}  // namespace tavrin::net
