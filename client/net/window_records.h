// Records of the server-driven windows, filled by the structured decoders.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tavrin::net {

struct DialogPrompt {
  int kind = 0;  // 1 text with buttons, 2 options, 3 input prompt, 4 text input
  std::uint32_t dialogId = 0;
  std::uint8_t tagByte = 0;
  std::uint16_t portrait = 0;
  std::uint8_t portraitColour = 0;
  bool hasPrevious = false;
  bool hasNext = false;
  std::string text;
  std::vector<std::string> options;
  std::string replyTag;
  std::string defaultText;
  // The longest answer the input box accepts, as sent; the window treats 0
  // as 79 and caps every value at 79.
  std::uint8_t maxLength = 0;
};

// One entry of a menu. A kind-2 menu fills icon, colour, value, name and
// text; a kind-4 menu fills only `slot`, stored as the server sent it: every
// consumer checks its range before it indexes with it.
struct MenuEntry {
  int icon = -1;  // wire values from 0xC000 up arrive less 0xC000
  std::uint8_t colour = 0;
  std::uint32_t value = 0;
  std::string name;
  std::string text;
  std::uint8_t slot = 0;
};

struct DialogMenu {
  int kind = 0;  // 2 priced goods, 4 slot numbers
  std::uint32_t menuId = 0;
  std::uint8_t tagByte = 0;
  std::uint16_t portrait = 0;
  std::uint8_t portraitColour = 0;
  std::string text;
  std::vector<MenuEntry> entries;
};

// A link the server offers. Only a `valid` one may be offered for opening,
// and only through SDL's URL opener, never through a shell: the validity
// rule lets shell metacharacters through.
struct WebLink {
  int kind = 0;
  std::string url;
  bool valid = false;
};

struct BoardEntry {
  int boardId = 0;
  std::string name;
};

struct BoardList {
  std::vector<BoardEntry> boards;
};

struct PostEntry {
  bool marked = false;
  int postId = 0;
  std::string author;
  int month = 0;
  int day = 0;
  std::string subject;
};

struct PostList {
  int boardId = 0;  // 0 is the mailbox
  std::string title;
  bool canWrite = false;
  bool secondFlag = false;
  std::vector<PostEntry> posts;
};

struct Post {
  int postId = 0;
  bool flag = false;
  std::string author;
  int month = 0;
  int day = 0;
  std::string subject;
  std::string body;
};

struct PostResult {
  bool subTypeSeven = false;
  bool resultFlag = false;
  std::string message;
};

struct UserEntry {
  int column = 0;
  int group = 0;
  int icon = 0;
  int subIcon = 0;
  bool flagged = false;
  std::uint8_t mark = 0;
  std::string name;
};

struct UserList {
  int total = 0;
  int otherCount = 0;
  std::vector<UserEntry> users;
};

struct RankingCategory {
  int id = 0;
  std::uint32_t fromDate = 0;
  std::uint32_t fromTime = 0;
  std::uint32_t toDate = 0;
  std::uint32_t toTime = 0;
  int flagByte = 0;
  std::string name;
};

struct RankingRow {
  int rank = 0;
  std::uint32_t score = 0;
  std::string name;
};

struct RankingList {
  std::vector<RankingCategory> categories;
  int trailerA = 0;
  std::uint32_t trailerB = 0;
  std::uint32_t trailerC = 0;
  int trailerD = 0;
  int total = 0;
  std::vector<RankingRow> rows;
};

struct WorldMapDestination {
  int x = 0;
  int y = 0;
  std::string name;
  std::uint32_t mapId = 0;
  int targetX = 0;
  int targetY = 0;
};

struct WorldMapInfo {
  std::string name;
  std::uint8_t value = 0;
  std::vector<WorldMapDestination> destinations;
};

// Icon and colour are bytes as the server sent them: whoever indexes a sprite
// frame or a colour table with one checks the range first.
struct LegendEntry {
  int icon = 0;    // frame of the legend symbol sprite file
  int colour = 0;  // 0 the default colour, n >= 1 colour (n - 1) mod 15
  std::string text;
};

struct StatusPage {
  bool valid = false;
  int number1 = 0;
  int number2 = 0;
  int number3 = 0;
  std::string line1;
  std::string line2;
  std::string line3;
  std::string partnerLine;
  bool flag1 = false;
  bool flag2 = false;
  std::uint32_t number4 = 0;
  std::string tagText;
  std::vector<LegendEntry> legend;
};

struct ProfileEquipment {
  int icon = -1;
  int colour = 0;
  std::uint8_t code = 0;  // the equipment slot code the record's place stands for
  std::string name;
  std::string text;
  std::uint32_t count = 0;
};

struct UserProfile {
  std::string label;
  std::string name;
  std::string line1;
  std::string line2;
  std::string line3;

  int gender = 0;
  int state = 0;
  int formSprite = -1;
  int face = -1;
  int hair = -1;
  int hairDye = -1;
  int faceDye = -1;
  int skinTone = -1;
  int bodyCode = -1;
  int bodyDye = -1;
  int weapon = -1;
  int weaponDye = -1;
  int shield = -1;
  int shieldDye = -1;
  int helmet = -1;
  int helmetDye = -1;
  int faceDeco = -1;
  int faceDecoDye = -1;
  int hairDeco = -1;
  int hairDecoDye = -1;
  int faceDeco2 = -1;
  int faceDeco2Dye = -1;
  int mantle = -1;
  int mantleDye = -1;
  int neck = -1;
  int neckDye = -1;
  int shoes = -1;
  int shoesDye = -1;

  std::string profileText;
  std::vector<ProfileEquipment> equipment;
  std::vector<LegendEntry> legend;
  int legendLayout = 0;
  std::uint32_t entityId = 0;
  bool flagA = false;
  bool flagB = false;
};

}  // namespace tavrin::net
