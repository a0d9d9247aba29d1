/*
 * Maps class and nation codes to string literals with static lifetime, so callers may keep the
 * pointers; unknown codes differ: null for class, empty text for nation.
 */
#include "client/net/session_queries.h"

namespace tavrin::net {

const char* className(int code) {
  switch (code) {
    case 0: return "Any Class";
    case 1: return "Warrior";
    case 2: return "Rogue";
    case 3: return "Mage";
    case 4: return "Poet";
    default: return nullptr;
  }
}

const char* nationName(int code) {
  switch (code) {
    case 1: return "Koguryo";
    case 2: return "Buya";
    case 3: return "Nagnang";
    default: return "";
  }
}

}  // namespace tavrin::net
