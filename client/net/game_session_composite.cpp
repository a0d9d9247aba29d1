// Requests whose body is put together from several texts or records: the
// board and mail envelope, dialog and menu answers, the paper text and the
// item creation offer. Each builds its body with the free builders and goes
// out through the common send path; an empty body or one over its bound is
// refused without using a sequence number.
#include "client/net/composite_requests.h"
#include "client/net/game_session.h"

namespace tavrin::net {

namespace {

// Opcodes of the requests built here; the menu-answer opcode carries both input-prompt answers and
// the raw dialog payloads below.
constexpr std::uint8_t kEnvelopeOpcode = 0x3B;
constexpr std::uint8_t kMenuAnswerOpcode = 0x39;
constexpr std::uint8_t kDialogAnswerOpcode = 0x3A;
constexpr std::uint8_t kPaperOpcode = 0x23;
constexpr std::uint8_t kCreationOpcode = 0x6B;
// Last byte of a post-list request asked for from the list's start; otherwise that byte is 0.
constexpr std::uint8_t kFromStart = 0x7F;

// An empty body is refused as well as an oversized one, so a builder that returns nothing for bad
// input makes the request fail before canSend's caller sees a frame go out.
bool payloadFits(const Bytes& payload, std::size_t max) {
  return !payload.empty() && payload.size() <= max;
}

}  // namespace

bool GameSession::sendEnvelope(const Bytes& payload) {
  if (!canSend() || !payloadFits(payload, kMaxEnvelopePayload)) return false;
  return sendFrame(kEnvelopeOpcode, payload);
}

bool GameSession::requestBoardList() { return sendEnvelope({1}); }

bool GameSession::requestPostList(std::uint32_t board, bool fromStart) {
  // The board is written as 16 bits, so a larger one is refused rather than wrapped: 65536 would
  // otherwise become board 0, the mailbox used by the mail requests below.
  if (board > 65535) return false;
  // A one-byte body holding 2; the finished body is 4 bytes: 2, the board, then the start byte.
  Bytes payload{2};
  appendU16(payload, static_cast<std::uint16_t>(board));
  payload.push_back(fromStart ? kFromStart : 0);
  return sendEnvelope(payload);
}

bool GameSession::readPost(std::uint32_t board, std::uint32_t post) {
  return sendEnvelope(buildPostRef(3, board, post));
}

bool GameSession::writePost(std::uint32_t board, const std::string& subject,
                            const std::string& text) {
  return sendEnvelope(buildPostBody(board, subject, text));
}

bool GameSession::deletePost(std::uint32_t board, std::uint32_t post) {
  return sendEnvelope(buildPostRef(5, board, post));
}

bool GameSession::sendMail(const std::string& recipient, const std::string& subject,
                           const std::string& text, std::uint8_t flag) {
  return sendEnvelope(buildMailBody(recipient, subject, text, flag));
}

bool GameSession::requestMailbox() { return sendEnvelope({9}); }

// Mail reuses the board requests with board 0.
bool GameSession::requestMailList(bool fromStart) { return requestPostList(0, fromStart); }

bool GameSession::readMail(std::uint32_t mailId) { return readPost(0, mailId); }

bool GameSession::deleteMail(std::uint32_t mailId) { return deletePost(0, mailId); }

bool GameSession::sendDialogReply(std::uint8_t kind, std::uint32_t dialogId, std::uint8_t button,
                                  std::uint8_t choice, const std::string& input,
                                  const std::string& replyTag) {
  if (!canSend()) return false;
  const bool prompt = kind == 3;
  // Kind 3 is a prompt answer, built from the button, reply tag and input and sent as a menu
  // answer; every other kind goes out as a dialog answer.
  const Bytes body = prompt ? buildPromptAnswer(button, replyTag, input)
                            : buildDialogAnswer(kind, dialogId, button, choice, input);
  // The bound is checked after building, since the body's size depends on the texts.
  if (!payloadFits(body, kMaxDialogPayload)) return false;
  return sendFrame(prompt ? kMenuAnswerOpcode : kDialogAnswerOpcode, body);
}

bool GameSession::sendDialogPayload(const Bytes& payload) {
  if (!canSend() || !payloadFits(payload, kMaxDialogPayload)) return false;
  return sendFrame(kMenuAnswerOpcode, payload);
}

bool GameSession::sendDialogInput(const std::string& entryName) {
  if (entryName.empty()) return false;
  return sendDialogPayload(buildTextMenuAnswer(entryName));
}

bool GameSession::selectDialogOption(std::uint8_t slot) {
  if (slot == 0) return false;
  // Eight bytes: 4, 4, five zeros, then the slot.
  return sendDialogPayload({4, 4, 0, 0, 0, 0, 0, slot});
}

// Eight zero bytes, the same body cancelInputPrompt sends.
bool GameSession::closeDialog() { return sendDialogPayload(Bytes(8, 0)); }

bool GameSession::sendPaperText(std::uint8_t paperId, const std::string& text) {
  if (!canSend()) return false;
  const Bytes body = buildPaperText(paperId, text);
  // Only an empty body is refused here; no size bound is applied to the paper text in this method.
  if (body.empty()) return false;
  return sendFrame(kPaperOpcode, body);
}

bool GameSession::requestItemCreation(const std::vector<ItemCreationOffer>& offers) {
  if (!canSend()) return false;
  // The builder is given the inventory capacity read from the current status values.
  const Bytes body = buildItemCreationBody(offers, inventoryCapacity(statusValues));
  if (body.empty()) return false;
  return sendFrame(kCreationOpcode, body);
}

}  // namespace tavrin::net
