// The game windows opened as a player meets them, for the tests that put
// windows over each other or over the game view: a mailbox with letters
// enough to fill its list, a ranking in its default place, a character's
// dialog, a link dialog, item creation, a merchant and a paper to read; and
// all of them closed again.
#pragma once

#include <cstdint>
#include <string>

#include "client/shell/application.h"

namespace tavrin::test {

// The mailbox open on its list, with 40 letters.
void openMailWithLetters(core::Application& a);
// The ranking open in its default place.
void openRanking(core::Application& a);
// A character's dialog of `kind`: a say dialog with its three buttons, or a
// menu (kDialogMenu) long enough to fill its list.
void openNpcDialog(core::Application& a, std::uint8_t kind);
// The link dialog with a valid address.
void openLink(core::Application& a);
// Item creation, empty.
void openCreation(core::Application& a);
// A merchant with `count` things to sell.
void openShopWithGoods(core::Application& a, int count);
// A read-only paper holding `text`.
void openPaperToRead(core::Application& a, const std::string& text);
// Every window, box and map that can lie over the game view closed, the
// notice queue emptied and the HUD menu shut.
void closeWindows(core::Application& a);

}  // namespace tavrin::test
