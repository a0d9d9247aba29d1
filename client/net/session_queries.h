// Display names of the class and nation codes the server sends.
#pragma once

namespace tavrin::net {

// 0 "Any Class", 1 "Warrior", 2 "Rogue", 3 "Mage", 4 "Poet"; null for any
// other code.
const char* className(int code);

// 1 "Koguryo", 2 "Buya", 3 "Nagnang"; the empty text for any other code.
const char* nationName(int code);

}  // namespace tavrin::net
