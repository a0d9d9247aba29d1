// The window statements of the demo world file (listed in demo_world_file.h):
// one reader per file, fed line by line, checked as a whole at the end.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/testserver/window_world.h"

namespace tavrin::test {

enum class WindowStatement { NotOne, Read, Failed };

class WindowStatementReader {
 public:
  explicit WindowStatementReader(WindowWorld& world) : world_(world) {}

  // Reads the statement `words` (the first word names it) into the world;
  // NotOne when it is no window statement. `error` says why it failed.
  WindowStatement read(const std::vector<std::string>& words, int line, std::string& error);
  // The character `id` opens its talk with `step` (an npc's talk=).
  void talk(std::uint32_t id, const std::string& step, int line);
  // The character `id` holds the paper `name` (an npc's paper=).
  void holdPaper(std::uint32_t id, const std::string& name, int line);
  // After the last line: every step named exists and every group member
  // and ranking row names someone. `error` starts with the line at fault.
  bool finish(const std::vector<std::uint32_t>& playerIds, std::string& error);

 private:
  struct Reference {
    int line = 0;
    std::string step;
  };

  WindowWorld& world_;
  std::vector<Reference> steps_;
  std::vector<Reference> papers_;  // `step` holds the paper's name
  std::vector<std::pair<int, std::uint32_t>> members_;
};

// `count` names of users online, each different, with classes 1 to 5 and
// nations 1 and 2 taken in turn; the same every time.
std::vector<UserSeat> generatedUsers(int count);

}  // namespace tavrin::test
