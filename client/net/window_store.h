// Storing what a window frame's decoder read: the record is replaced and
// its counter bumped only when the decode succeeded (also when the record
// equals the old one: the window shows it again).
#pragma once

#include <utility>

namespace tavrin::net {

template <typename Record>
void storeDecoded(bool decoded, Record& fresh, Record& member, int& counter) {
  if (!decoded) return;
  member = std::move(fresh);
  ++counter;
}

}  // namespace tavrin::net
