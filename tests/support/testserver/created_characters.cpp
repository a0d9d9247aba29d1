#include "tests/support/testserver/created_characters.h"

namespace tavrin::test {

void CreatedCharacters::add(const std::string& name, const WorldPlayer& look) {
  std::lock_guard<std::mutex> lock(mutex_);
  looks_[name] = look;
}

std::optional<WorldPlayer> CreatedCharacters::look(const std::string& name) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto found = looks_.find(name);
  if (found == looks_.end()) return std::nullopt;
  return found->second;
}

std::optional<WorldPlayer> createdLook(const Bytes& body) {
  if (body.size() != 8) return std::nullopt;
  WorldPlayer look;
  look.face = body[1];
  look.hair = body[2];
  look.faceDye = body[3];
  look.hairDye = body[4];
  look.gender = body[5];
  // As the new character screen shows the figure: the gender's own body
  // without a garment, untouched by a skin tone; nothing worn or carried
  // (the defaults).
  look.skinTone = 0;
  look.bodyCode = 0xFFFF;
  return look;
}

}  // namespace tavrin::test
