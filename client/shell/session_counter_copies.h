// The copies the client keeps of the game session's change counters. Every
// place that turns a counter's change into something shown or done (a
// window opened, a shake, a lock on walking, lines on the HUD, requests)
// keeps the last value it acted on. This is the one list of them: the
// world's and the HUD's copies are listed in session_counter_copies.cpp,
// each window's in the window's own file (Application::xCounterCopies),
// gathered here. The session reset goes through it, so that nothing an
// ended session received opens, plays or locks anything in the next one,
// and the tests go through it and check it against the session's counters.
#pragma once

#include <array>
#include <span>

namespace tavrin::net {
class GameSession;
}

namespace tavrin::core {

class Application;

// What the session reset does with a copy.
enum class CopyAtReset {
  // Takes the counter's value, when a session exists (without one the copy
  // keeps its value): what was received before the reset is not news.
  TakeOver,
  // Back to 0, where map-server entry starts that counter again.
  Zero,
};

struct CounterCopy {
  const char* counter;  // the GameSession member, by name
  int net::GameSession::*value;
  const char* follower;  // what acts on the counter's changes
  int& (*copy)(Application&);
  CopyAtReset atReset;
};

// Every copy of a session counter the client keeps (gathered once).
std::span<const CounterCopy> sessionCounterCopies();

// Counters that key something built from their record, which the session
// reset forgets (it is built again from the next session's record): the
// legend page's wrapped lines.
inline constexpr std::array<const char*, 1> kCountersKeyingForgottenCaches = {"statusPageCounter"};

// Counters nothing outside the session follows.
inline constexpr std::array<const char*, 1> kUnfollowedCounters = {"groupCounter"};

// The session reset's step for the copies: each one as its entry says.
void resetCounterCopies(Application& app);

}  // namespace tavrin::core
