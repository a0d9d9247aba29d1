// The characters made on a login server while it runs, each with the look
// it was made with, for the map server to dress it in when it enters. The
// login server and the map server share one (their scripts hold it); either
// server's threads may use it.
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "client/net/packet_frame.h"
#include "tests/support/testserver/world_frames.h"

namespace tavrin::test {

class CreatedCharacters {
 public:
  void add(const std::string& name, const WorldPlayer& look);
  // The look character `name` was made with; nothing for a character not
  // made here.
  std::optional<WorldPlayer> look(const std::string& name) const;

 private:
  mutable std::mutex mutex_;
  std::map<std::string, WorldPlayer> looks_;
};

// The look of a character made with the creation request `body` (0, face
// code, hair part, face dye, hair dye, gender, 0, totem): the chosen figure,
// hair and face in their dyes, with no skin tone, bare (no body garment),
// nothing worn or carried; nothing when the body is not 8 bytes.
std::optional<WorldPlayer> createdLook(const Bytes& body);

}  // namespace tavrin::test
