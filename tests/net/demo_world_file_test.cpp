// The demo world file: the characters and the window statements read into
// the test server's records, the errors that name the line at fault, and the
// demo world of tools/run-client itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "client/net/item_metadata.h"
#include "tests/support/testserver/demo_runner.h"
#include "tests/support/testserver/demo_world_file.h"
#include "tests/support/testserver/demo_world_windows.h"

namespace tavrin::test {
namespace {

constexpr const char* kHead = "map demo/world/map.txt\nplayer id=601 x=1 y=1 name=Wanderer\n";

// The parser's message is always copied out when asked for, so a caller checking the error after a
// success gets whatever parseDemoWorldFile left in it rather than a stale value.
std::optional<DemoWorldFile> parse(const std::string& text, std::string* error = nullptr) {
  std::string why;
  auto world = parseDemoWorldFile(text, why);
  if (error != nullptr) *error = why;
  return world;
}

TEST(DemoWorldFile, ReadsEveryWindowStatementIntoTheWindowWorld) {
  // This exercises the syntax in one go: a trailing "# ..." comment is ignored, quoted values may
  // hold spaces, and a backslash-n in a quoted step or post text becomes a line break.
  const std::string text = std::string(kHead) +
      "npc id=9 x=2 y=3 name=Clerk talk=hello   # the click opens 'hello'\n"
      "status level=7 vita=10 maxVita=20 mana=3 maxMana=4 exp=500 expPercent=9 gold=77 nation=2 totem=1 "
      "might=5 will=6 grace=8 ac=-12 inventory=30\n"
      "item slot=4 icon=16383 colour=3 name=\"Red Apple\" text=Apple count=6 durability=4294967295\n"
      "item slot=52 icon=0 name=Pebble\n"
      "equip code=23 icon=8 name=Ring\n"
      "spell slot=3 cast=5 name=Spark text=\"A small bolt\\nof light\"\n"
      "effect name=\"Lake Blessing\" seconds=900\n"
      "effect spell=3 seconds=45\n"
      "member self=1 leader=1 vita=1 maxVita=2 mana=3 maxMana=4\n"
      "member id=601 name=Wan vita=5 maxVita=6 mana=7 maxMana=8\n"
      "step name=hello kind=say text=\"Hi {answer}\\nthere\" next=menu back=menu\n"
      "step name=menu kind=choose text=Choose\n"
      "option step=menu text=Buy next=wares\n"
      "option step=menu text=\"Ask my name\" next=name\n"
      "step name=wares kind=goods text=Goods next=count\n"
      "goods step=wares name=\"Red Apple\" price=5 icon=12 colour=1 text=Crisp\n"
      "step name=count kind=amount text=\"How many?\" tag=count max=3 next=hello\n"
      "step name=name kind=ask text=Name tag=ledger max=16 default=Nobody next=sell\n"
      "step name=sell kind=sell text=Sell\n"
      "board id=2 name=News write=0\n"
      "post board=2 author=Elder month=5 day=9 subject=Rats text=\"Rats!\\nTake care.\" marked=1\n"
      "post board=2 author=Elder month=12 day=31 subject=Later text=More\n"
      "mail from=Wanderer month=1 day=2 subject=Hi text=Hello\n"
      "user self=1 class=2 nation=1\n"
      "user name=Wanderer class=4 nation=2 icon=9 marked=1 mark=?\n"
      "users generate=3\n"
      "ranking id=1 name=\"Rat Hunt\" from=20240501 fromTime=10203 to=20240531 toTime=235959\n"
      "score ranking=1 name=Tavi score=1315\n"
      "statuspage line1=One line2=Two line3=Three partner=\"Partner: Wan\" tag=Guild number1=-3 number2=12 "
      "number3=1 number4=48210 flag1=1\n"
      "legend icon=4 colour=2 text=\"Chased a rat\"\n";
  std::string error;
  const auto world = parse(text, &error);
  // The error is streamed on failure, so a broken line names itself in the test output.
  ASSERT_TRUE(world) << error;
  const WindowWorld& w = world->windows;

  // status is set only when a status statement is present (see
  // AWorldWithoutWindowStatementsHasAnEmptyWindowWorld).
  ASSERT_TRUE(w.status);
  EXPECT_EQ(w.status->level, 7);
  EXPECT_EQ(w.status->vita, 10);
  EXPECT_EQ(w.status->maxVita, 20);
  EXPECT_EQ(w.status->mana, 3);
  EXPECT_EQ(w.status->maxMana, 4);
  EXPECT_EQ(w.status->exp, 500);
  EXPECT_EQ(w.status->expPercent, 9);
  EXPECT_EQ(w.status->gold, 77u);
  EXPECT_EQ(w.status->nation, 2);
  EXPECT_EQ(w.status->totem, 1);
  EXPECT_EQ(w.status->might, 5);
  EXPECT_EQ(w.status->will, 6);
  EXPECT_EQ(w.status->grace, 8);
  // The ac key fills armorClass and takes negative numbers.
  EXPECT_EQ(w.status->armorClass, -12);
  EXPECT_EQ(w.status->inventorySize, 30);

  ASSERT_EQ(w.inventory.size(), 2u);
  EXPECT_EQ(w.inventory[0].slot, 4);
  EXPECT_EQ(w.inventory[0].icon, 16383);
  EXPECT_EQ(w.inventory[0].colour, 3);
  EXPECT_EQ(w.inventory[0].name, "Red Apple");
  EXPECT_EQ(w.inventory[0].text, "Apple");
  // Pebble gave no text, so its text is its name.
  EXPECT_EQ(w.inventory[1].text, "Pebble") << "an item's kind is its name unless given";
  EXPECT_EQ(w.inventory[0].count, 6u);
  EXPECT_EQ(w.inventory[1].count, 1u) << "a count left out is one";
  // durability fills extraB, and 4294967295, the largest 32-bit value, is accepted. The malformed
  // cases refuse 4294967296 and -1 for a count.
  EXPECT_EQ(w.inventory[0].extraB, 4294967295u) << "the current durability";
  EXPECT_EQ(w.inventory[0].extraA, 0) << "its flag byte: shown";
  EXPECT_EQ(w.inventory[1].extraB, 0u);
  ASSERT_EQ(w.equipment.size(), 1u);
  EXPECT_EQ(w.equipment[0].code, 23);
  EXPECT_EQ(w.equipment[0].text, "Ring");
  ASSERT_EQ(w.spells.size(), 1u);
  EXPECT_EQ(w.spells[0].castKind, 5);
  // A spell's text keeps the backslash and n as two characters, while step and post texts turn
  // them into a line break.
  EXPECT_EQ(w.spells[0].text, "A small bolt\\nof light") << "only long texts take line breaks";
  // Effects keep file order. The first names its effect (byId false); the second refers to spell
  // slot 3 (byId true, id 3).
  ASSERT_EQ(w.effects.size(), 2u);
  EXPECT_FALSE(w.effects[0].byId);
  EXPECT_EQ(w.effects[0].name, "Lake Blessing");
  EXPECT_EQ(w.effects[0].seconds, 900u);
  EXPECT_TRUE(w.effects[1].byId);
  EXPECT_EQ(w.effects[1].id, 3);

  // Members keep file order. The self line given leader=1 comes out highlighted, and the id=601
  // line takes its given name and bars.
  ASSERT_EQ(w.group.size(), 2u);
  EXPECT_TRUE(w.group[0].self);
  EXPECT_TRUE(w.group[0].member.highlighted);
  EXPECT_EQ(w.group[1].member.id, 601u);
  EXPECT_EQ(w.group[1].member.name, "Wan");
  EXPECT_EQ(w.group[1].member.maxMana, 8u);

  // talks maps the npc's id to the name of the step its click opens.
  EXPECT_EQ(w.talks.at(9), "hello");
  // Six step statements give six steps. Options and goods attach to existing steps rather than
  // adding new ones.
  ASSERT_EQ(w.steps.size(), 6u);
  const TalkStep* hello = w.step("hello");
  ASSERT_NE(hello, nullptr);
  EXPECT_EQ(hello->kind, TalkStep::Kind::Say);
  // The placeholder {answer} is kept as written; only the escaped line break is turned into a real
  // one.
  EXPECT_EQ(hello->text, "Hi {answer}\nthere");
  EXPECT_EQ(hello->next, "menu");
  EXPECT_EQ(hello->back, "menu");
  const TalkStep* menu = w.step("menu");
  // Options attach, in file order, to the step named by step=.
  ASSERT_EQ(menu->options.size(), 2u);
  EXPECT_EQ(menu->options[1].text, "Ask my name");
  EXPECT_EQ(menu->options[1].next, "name");
  const TalkStep* wares = w.step("wares");
  ASSERT_EQ(wares->goods.size(), 1u);
  EXPECT_EQ(wares->goods[0].name, "Red Apple");
  // A goods line's price becomes its value.
  EXPECT_EQ(wares->goods[0].value, 5u);
  EXPECT_EQ(wares->goods[0].icon, 12);
  EXPECT_EQ(wares->goods[0].colour, 1);
  EXPECT_EQ(w.step("count")->kind, TalkStep::Kind::Amount);
  EXPECT_EQ(w.step("count")->tag, "count");
  // max fills maxLength.
  EXPECT_EQ(w.step("count")->maxLength, 3);
  EXPECT_EQ(w.step("name")->kind, TalkStep::Kind::Ask);
  EXPECT_EQ(w.step("name")->defaultText, "Nobody");
  EXPECT_EQ(w.step("sell")->kind, TalkStep::Kind::Sell);
  // A step with no next keeps an empty next, which the walk in
  // TheDemoWorldOfTheClientReadsWithATalkThroughEveryKindOfWindow skips.
  EXPECT_TRUE(w.step("sell")->next.empty());

  ASSERT_EQ(w.boards.size(), 1u);
  // write=0 gives a board its readers can't post to.
  EXPECT_FALSE(w.boards[0].canWrite);
  ASSERT_EQ(w.boards[0].posts.size(), 2u);
  // Posts are numbered 1, 2, ... per board, in file order.
  EXPECT_EQ(w.boards[0].posts[0].id, 1);
  EXPECT_EQ(w.boards[0].posts[1].id, 2);
  EXPECT_EQ(w.boards[0].posts[0].text, "Rats!\nTake care.");
  EXPECT_TRUE(w.boards[0].posts[0].marked);
  EXPECT_EQ(w.boards[0].posts[1].month, 12);
  EXPECT_EQ(w.boards[0].posts[1].day, 31);
  ASSERT_EQ(w.mail.size(), 1u);
  EXPECT_EQ(w.mail[0].author, "Wanderer");
  // Letters are numbered from 1 as well.
  EXPECT_EQ(w.mail[0].id, 1);

  // Two user lines and "generate=3" give five seats, the named ones first.
  ASSERT_EQ(w.users.size(), 5u);
  EXPECT_TRUE(w.users[0].self);
  // The self user gave class=2 and no icon, so its icon is 2.
  EXPECT_EQ(w.users[0].entry.icon, 2) << "the icon is the class unless given";
  EXPECT_EQ(w.users[1].entry.name, "Wanderer");
  // nation fills group, marked=1 sets flagged, and mark keeps its single character.
  EXPECT_EQ(w.users[1].entry.group, 2);
  EXPECT_EQ(w.users[1].entry.icon, 9);
  EXPECT_TRUE(w.users[1].entry.flagged);
  EXPECT_EQ(w.users[1].entry.mark, '?');

  ASSERT_EQ(w.rankings.size(), 1u);
  EXPECT_EQ(w.rankings[0].category.name, "Rat Hunt");
  // Dates and times are kept as the numbers written: fromTime=10203 stays 10203.
  EXPECT_EQ(w.rankings[0].category.fromTime, 10203u);
  EXPECT_EQ(w.rankings[0].category.toDate, 20240531u);
  ASSERT_EQ(w.rankings[0].rows.size(), 1u);
  EXPECT_EQ(w.rankings[0].rows[0].score, 1315u);

  ASSERT_TRUE(w.statusPage);
  // A statuspage statement always sets valid; partner and tag fill partnerLine and tagText.
  EXPECT_TRUE(w.statusPage->valid);
  EXPECT_EQ(w.statusPage->line3, "Three");
  EXPECT_EQ(w.statusPage->partnerLine, "Partner: Wan");
  EXPECT_EQ(w.statusPage->tagText, "Guild");
  EXPECT_EQ(w.statusPage->number1, -3);
  EXPECT_EQ(w.statusPage->number4, 48210u);
  EXPECT_TRUE(w.statusPage->flag1);
  ASSERT_EQ(w.statusPage->legend.size(), 1u);
  // The legend line joins the statuspage statement above it.
  EXPECT_EQ(w.statusPage->legend[0].text, "Chased a rat");
}

// Papers, paper holders, wares and the workbench go into `trade` and `windows`. A sell step also
// takes goods lines.
TEST(DemoWorldFile, PapersAndTradingStatements) {
  const auto world = parse(std::string(kHead) +
                           "npc id=31 x=1 y=1 paper=notice\n"
                           "npc id=32 x=2 y=1 paper=blank\n"
                           "paper name=notice slot=1 columns=30 rows=16 text=\"<b>Notice</b>\\nRead me\"\n"
                           "paper name=blank slot=51 columns=24 rows=12 write=1\n"
                           "step name=wares kind=goods text=x next=count\n"
                           "goods step=wares name=Potion price=25 icon=5\n"
                           "step name=count kind=amount text=y buys=1 poor=poor next=done\n"
                           "step name=poor kind=say text=z\n"
                           "step name=done kind=say text=z\n"
                           "step name=loot kind=sell text=w\n"
                           "goods step=loot name=Bone price=3\n"
                           "trader id=601\n"
                           "ware trader=601 name=\"Leather Armour\" icon=61\n"
                           "ware trader=601 name=\"Scroll (x2)\" text=Scroll count=2\n"
                           "workbench id=31 first=A second=B make=Tonic icon=7\n");
  ASSERT_TRUE(world);
  // A ware's and a made item's kind is its name unless given.
  ASSERT_EQ(world->trade.traders.size(), 1u);
  const auto& wares = world->trade.traders[0].wares;
  ASSERT_EQ(wares.size(), 2u);
  // The first ware gave no text, so its text is its name. The second gave text=Scroll, which
  // replaces the name as its kind.
  EXPECT_EQ(wares[0].text, "Leather Armour");
  EXPECT_EQ(wares[1].name, "Scroll (x2)");
  EXPECT_EQ(wares[1].text, "Scroll");
  ASSERT_EQ(world->trade.workbenches.size(), 1u);
  // The made item's kind is also its name (make=Tonic) when no text is given.
  EXPECT_EQ(world->trade.workbenches[0].make.text, "Tonic");
  const WindowWorld& w = world->windows;
  ASSERT_EQ(w.papers.size(), 2u);
  // The paper given a text opened in mode 1; the one given write=1 opened in mode 2 with an empty
  // text.
  EXPECT_EQ(w.papers[0].paper.mode, 1);
  EXPECT_EQ(w.papers[0].paper.slot, 1);
  EXPECT_EQ(w.papers[0].paper.columns, 30);
  EXPECT_EQ(w.papers[0].paper.text, "<b>Notice</b>\nRead me");
  EXPECT_EQ(w.papers[1].paper.mode, 2);
  EXPECT_EQ(w.papers[1].paper.slot, 51);
  EXPECT_TRUE(w.papers[1].paper.text.empty());
  // paperHolders maps each npc id to the paper its paper= key named.
  EXPECT_EQ(w.paperHolders.at(31), "notice");
  EXPECT_EQ(w.paperHolders.at(32), "blank");
  // buys=1 and poor=poor are taken only on an amount step; a say step with buys is refused in
  // AMalformedWindowStatementFailsNamingItsLine.
  EXPECT_TRUE(w.step("count")->buys);
  EXPECT_EQ(w.step("count")->poor, "poor");
  ASSERT_EQ(w.step("loot")->goods.size(), 1u);
  EXPECT_EQ(w.step("loot")->goods[0].value, 3u);
}

// Without window statements every list and map stays empty and both optional pages stay unset.
TEST(DemoWorldFile, AWorldWithoutWindowStatementsHasAnEmptyWindowWorld) {
  const auto world = parse(kHead);
  ASSERT_TRUE(world);
  const WindowWorld& w = world->windows;
  EXPECT_FALSE(w.status);
  EXPECT_FALSE(w.statusPage);
  EXPECT_TRUE(w.inventory.empty() && w.group.empty() && w.steps.empty() && w.talks.empty() && w.boards.empty() &&
              w.mail.empty() && w.users.empty() && w.rankings.empty());
}

TEST(DemoWorldFile, AMalformedWindowStatementFailsNamingItsLine) {
  // A 255-byte goods name is refused, so goods names are limited to at most 254 bytes.
  const std::string name255(255, 'n');
  // A complete status line, so "given twice" is what fails on the second copy rather than a
  // missing key.
  const std::string status =
      "status level=1 vita=1 maxVita=1 mana=1 maxMana=1 exp=1 expPercent=1 gold=1 nation=1 totem=1 might=1 "
      "will=1 grace=1 ac=0 inventory=0";
  struct Case {
    std::string lines;  // after the head (lines 1 and 2)
    std::string error;
  };
  std::string boards;
  for (int id = 1; id <= 256; ++id) boards += "board id=" + std::to_string(id) + " name=B\n";
  const Case cases[] = {
      {"oops\n", "line 3: unknown statement 'oops'"},
      {"item slot=1 icon=1 name=A oops\n", "line 3: expected key=value, got 'oops'"},
      {"item slot=0 icon=1 name=A\n", "line 3: bad value for 'slot'"},
      {"item slot=1 icon=16384 name=A\n", "line 3: bad value for 'icon'"},
      {"item slot=1 icon=1 name=A count=4294967296\n", "line 3: bad value for 'count'"},
      {"item slot=1 icon=1 name=A count=-1\n", "line 3: bad value for 'count'"},
      {"item slot=1 icon=1 name=A count=1x\n", "line 3: bad value for 'count'"},
      {"item slot=1 icon=1\n", "line 3: item needs name"},
      {"item slot=1 icon=1 name=\"" + std::string(256, 'n') + "\"\n", "line 3: bad value for 'name'"},
      {"item slot=1 icon=1 name=A weight=3\n", "line 3: item takes no 'weight'"},
      {"item slot=1 slot=2 icon=1 name=A\n", "line 3: 'slot' given twice"},
      {"item slot=3 icon=1 name=A\nitem slot=3 icon=2 name=B\n", "line 4: item slot 3 given twice"},
      {"equip code=5 icon=1 name=A\n", "line 3: bad value for 'code'"},
      {"equip code=7 icon=1 name=A\nequip code=7 icon=1 name=A\n", "line 4: equip code 7 given twice"},
      {"spell slot=2 cast=1 name=A\nspell slot=2 cast=1 name=B\n", "line 4: spell slot 2 given twice"},
      {"spell slot=53 cast=1 name=A\n", "line 3: bad value for 'slot'"},
      {"spell slot=1 cast=1 name=\"\"\n", "line 3: bad value for 'name'"},
      {status + "\n" + status + "\n", "line 4: status given twice"},
      {"status level=1\n", "line 3: status needs nation"},
      {"status level=1 vita=1 maxVita=1 mana=1 maxMana=1 exp=1 expPercent=101 gold=1 nation=1 totem=1 might=1 "
       "will=1 grace=1 ac=0 inventory=0\n",
       "line 3: bad value for 'expPercent'"},
      {"effect seconds=5\n", "line 3: effect needs one of name and spell"},
      {"effect name=A spell=2 seconds=5\n", "line 3: effect needs one of name and spell"},
      {"effect name=A seconds=0\n", "line 3: bad value for 'seconds'"},
      {"member self=1 vita=1 maxVita=1 mana=1\n", "line 3: member needs maxMana"},
      {"\nmember id=999 vita=1 maxVita=1 mana=1 maxMana=1\n", "line 4: no player 999"},
      {"step name=a kind=dance text=x\n", "line 3: bad value for 'kind'"},
      {"step name=a kind=choose text=x next=a\n", "line 3: step takes no 'next'"},
      {"step name=a kind=say text=x tag=t\n", "line 3: step takes no 'tag'"},
      {"step name=a kind=say text=x\nstep name=a kind=say text=y\n", "line 4: step 'a' given twice"},
      {"step name=a kind=say text=x next=b\n", "line 3: no step 'b'"},
      {"npc id=9 x=1 y=1 talk=nowhere\n", "line 3: no step 'nowhere'"},
      {"monster id=9 x=1 y=1 talk=a\n", "line 3: bad value for 'talk'"},
      {"step name=a kind=say text=x\noption step=a text=y next=a\n",
       "line 4: option needs a step 'a' of its kind above it"},
      {"option step=a text=y next=a\nstep name=a kind=choose text=x\n",
       "line 3: option needs a step 'a' of its kind above it"},
      {"step name=w kind=goods text=x\ngoods step=w name=\"" + name255 + "\" price=1\n",
       "line 4: bad value for 'name'"},
      {"step name=w kind=goods text=x\ngoods step=w name=A\n", "line 4: goods needs price"},
      {"step name=a kind=say text=x buys=1\n", "line 3: step takes no 'buys'"},
      {"step name=a kind=amount text=x poor=b\n", "line 3: no step 'b'"},
      {"step name=a kind=ask text=x\ngoods step=a name=A price=1\n",
       "line 4: goods needs a step 'a' of its kind above it"},
      {"paper name=p slot=52 columns=1 rows=1\n", "line 3: bad value for 'slot'"},
      {"paper name=p slot=1 columns=1 rows=1 text=\"" + std::string(300, 't') + "\"\n",
       "line 3: bad value for 'text'"},
      {"paper name=p slot=1 columns=1 rows=1\npaper name=p slot=2 columns=1 rows=1\n",
       "line 4: paper 'p' given twice"},
      {"npc id=9 x=1 y=1 paper=nowhere\n", "line 3: no paper 'nowhere'"},
      {"monster id=9 x=1 y=1 paper=p\n", "line 3: bad value for 'paper'"},
      {"board id=0 name=Mail\n", "line 3: bad value for 'id'"},
      {"board id=1 name=A\nboard id=1 name=B\n", "line 4: board 1 given twice"},
      {boards, "line 258: too many boards"},
      {"post board=3 author=A month=1 day=1 subject=S text=T\n", "line 3: post needs a board 3 above it"},
      {"board id=1 name=A\npost board=1 author=A month=13 day=1 subject=S text=T\n",
       "line 4: bad value for 'month'"},
      {"board id=1 name=A\npost board=1 author=A month=1 day=1 subject=S text=\"" + std::string(4001, 't') +
           "\"\n",
       "line 4: bad value for 'text'"},
      {"mail from=A month=1 day=0 subject=S text=T\n", "line 3: bad value for 'day'"},
      {"user name=ABCDEFGHIJKLMNOPQ class=1 nation=1\n", "line 3: bad value for 'name'"},
      {"user class=1 nation=1\n", "line 3: user needs one of self and name"},
      {"users generate=0\n", "line 3: bad value for 'generate'"},
      {"users generate=1000\nusers generate=1000\nusers generate=1000\nusers generate=1000\nusers generate=97\n",
       "line 7: too many users"},
      {"ranking id=1 name=\"" + std::string(51, 'r') + "\" from=1 to=2\n", "line 3: bad value for 'name'"},
      {"ranking id=256 name=R from=1 to=2\n", "line 3: bad value for 'id'"},
      {"score ranking=9 name=A score=1\n", "line 3: score needs a ranking 9 above it"},
      {"legend icon=1 text=x\n", "line 3: legend needs a statuspage above it"},
      {"statuspage number1=128\n", "line 3: bad value for 'number1'"},
      {"statuspage\nstatuspage\n", "line 4: statuspage given twice"},
      {"profile player=999\n", "line 3: no player 999"},
      {"profilelegend player=5 icon=1 text=x\n", "line 3: profilelegend needs a profile of 5 above it"},
      {"profileitem player=5 code=1 icon=1\n", "line 3: profileitem needs a profile of 5 above it"},
      {"profileitem player=5 code=5 icon=1\n", "line 3: no equipment slot 5"},
      {"profile player=5 text=\"" + std::string(256, 't') + "\"\n", "line 3: bad value for 'text'"},
  };
  for (const Case& c : cases) {
    std::string error;
    // The head plus the case lines is parsed as one text.
    EXPECT_FALSE(parse(kHead + c.lines, &error)) << c.lines;
    EXPECT_EQ(error, c.error) << c.lines;
  }
}

TEST(DemoWorldFile, LooksOfPlayersAndOfTheOwnCharacterTakeEveryKeyAndKeepTheDefaultsOfTheRest) {
  // Every key, each with a value of its own, at the limits of its field.
  struct Key {
    // A pointer to member lets one table check the same field both in ownLook and in a player's
    // look.
    const char* key;
    int WorldPlayer::*field;
    int value;
  };
  // Each value sits at or near its field's limit. Compared with AMalformedLookFailsNamingItsLine,
  // hair takes 0 to 255 and bodyCode at least 10001 but not 65536.
  const Key keys[] = {
      {"gender", &WorldPlayer::gender, 65535},      {"bodyCode", &WorldPlayer::bodyCode, 10001},
      {"bodyDye", &WorldPlayer::bodyDye, 255},      {"face", &WorldPlayer::face, 201},
      {"faceDye", &WorldPlayer::faceDye, 6},        {"hair", &WorldPlayer::hair, 0},
      {"hairDye", &WorldPlayer::hairDye, 20},       {"skinTone", &WorldPlayer::skinTone, 3},
      {"weapon", &WorldPlayer::weapon, 10000},      {"weaponDye", &WorldPlayer::weaponDye, 8},
      {"shield", &WorldPlayer::shield, 0},          {"shieldDye", &WorldPlayer::shieldDye, 9},
      {"helmet", &WorldPlayer::helmet, 255},        {"helmetDye", &WorldPlayer::helmetDye, 10},
      {"faceDeco", &WorldPlayer::faceDeco, 11},     {"faceDecoDye", &WorldPlayer::faceDecoDye, 12},
      {"faceDeco2", &WorldPlayer::faceDeco2, 13},   {"faceDeco2Dye", &WorldPlayer::faceDeco2Dye, 14},
      {"hairDeco", &WorldPlayer::hairDeco, 10015},  {"hairDecoDye", &WorldPlayer::hairDecoDye, 16},
      {"mantle", &WorldPlayer::mantle, 17},         {"mantleDye", &WorldPlayer::mantleDye, 18},
      {"neck", &WorldPlayer::neck, 19},             {"neckDye", &WorldPlayer::neckDye, 21},
      {"shoes", &WorldPlayer::shoes, 3},            {"shoesDye", &WorldPlayer::shoesDye, 5},
  };
  // One string of every key is built once and used twice: as the look statement and as part of
  // player 601's line.
  std::string look;
  for (const Key& k : keys) look += std::string(" ") + k.key + "=" + std::to_string(k.value);
  const std::string text = "map demo/world/map.txt\n"
                           "look" + look + "\n"
                           "player id=601 x=1 y=1 name=Wanderer walk=1.2" + look + " say=Hi\n"
                           "player id=602 x=2 y=1 name=Plain bodyCode=10000 bodyDye=7\n";
  std::string error;
  const auto world = parse(text, &error);
  ASSERT_TRUE(world) << error;
  ASSERT_EQ(world->actors.size(), 2u);
  const WorldPlayer& dressed = world->actors[0].player;
  for (const Key& k : keys) {
    // ownLook comes from the look statement, and the dressed player's look from the same keys on
    // its player line.
    EXPECT_EQ(world->ownLook.*k.field, k.value) << k.key;
    EXPECT_EQ(dressed.*k.field, k.value) << k.key;
  }
  // The look keys mix with name, walk and say on one line without affecting them.
  EXPECT_EQ(dressed.name, "Wanderer") << "the look keys mix with the others";
  // say=Hi fills the player's says list.
  EXPECT_EQ(world->actors[0].says, std::vector<std::string>{"Hi"});

  // The keys left out keep the default look.
  const WorldPlayer defaults;
  const WorldPlayer& plain = world->actors[1].player;
  for (const Key& k : keys) {
    const std::string key = k.key;
    // The plain player gave only bodyCode and bodyDye; every other field must equal a
    // default-constructed WorldPlayer.
    const int expected = key == "bodyCode" ? 10000 : key == "bodyDye" ? 7 : defaults.*k.field;
    EXPECT_EQ(plain.*k.field, expected) << k.key;
  }
  // Without a look statement the own character has the default look too.
  const auto bare = parse(kHead);
  ASSERT_TRUE(bare);
  // Without a look statement, ownLook equals a default-constructed WorldPlayer in every field.
  for (const Key& k : keys) EXPECT_EQ(bare->ownLook.*k.field, defaults.*k.field) << k.key;
}

TEST(DemoWorldFile, AMalformedLookFailsNamingItsLine) {
  struct Case {
    std::string lines;  // after the head (lines 1 and 2)
    std::string error;
  };
  // Look keys are refused on npc and monster lines, and an unknown key on a player line is
  // reported as a bad value. A look statement, by contrast, reports "takes no" for a key that
  // belongs to no look.
  const Case cases[] = {
      {"look hair=256\n", "line 3: bad value for 'hair'"},
      {"look hairDye=-1\n", "line 3: bad value for 'hairDye'"},
      {"look bodyCode=65536\n", "line 3: bad value for 'bodyCode'"},
      {"look weapon=sword\n", "line 3: bad value for 'weapon'"},
      {"look helmet=256\n", "line 3: bad value for 'helmet'"},
      {"look face=\n", "line 3: bad value for 'face'"},
      {"look shoes=2x\n", "line 3: bad value for 'shoes'"},
      {"look hair=1 hair=2\n", "line 3: 'hair' given twice"},
      {"look hair=1\nlook face=200\n", "line 4: look given twice"},
      {"look name=Hero\n", "line 3: look takes no 'name'"},
      {"look hair\n", "line 3: expected key=value, got 'hair'"},
      {"player id=602 x=2 y=2 shoesDye=300\n", "line 3: bad value for 'shoesDye'"},
      {"player id=602 x=2 y=2 skinTone=1 skinTone=2\n", "line 3: 'skinTone' given twice"},
      {"player id=602 x=2 y=2 hat=1\n", "line 3: bad value for 'hat'"},
      {"npc id=9 x=1 y=1 hair=1\n", "line 3: bad value for 'hair'"},
      {"monster id=9 x=1 y=1 bodyDye=3\n", "line 3: bad value for 'bodyDye'"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(parse(kHead + c.lines, &error)) << c.lines;
    EXPECT_EQ(error, c.error) << c.lines;
  }
}

TEST(DemoWorldFile, TheLightStatementReplacesTheMapsLightOnce) {
  // Without a light statement, the world's light stays unset.
  EXPECT_FALSE(parse(kHead)->light);
  // A trailing comment after the value is ignored.
  const auto world = parse(kHead + std::string("light 6 # a night\n"));
  ASSERT_TRUE(world);
  EXPECT_EQ(world->light, 6);
  EXPECT_EQ(parse(kHead + std::string("light 65535\n"))->light, 65535);
  // Anything but exactly one whole number from 0 to 65535 gets the same message, and a second
  // light line fails on its own line.
  const std::pair<std::string, std::string> bad[] = {
      {"light\n", "line 3: light takes one value 0..65535"},
      {"light 65536\n", "line 3: light takes one value 0..65535"},
      {"light -1\n", "line 3: light takes one value 0..65535"},
      {"light 6x\n", "line 3: light takes one value 0..65535"},
      {"light 6 7\n", "line 3: light takes one value 0..65535"},
      {"light 6\nlight 7\n", "line 4: light given twice"},
  };
  for (const auto& [lines, message] : bad) {
    std::string error;
    EXPECT_FALSE(parse(kHead + lines, &error)) << lines;
    EXPECT_EQ(error, message) << lines;
  }
}

TEST(DemoWorldFile, GroundItemsAreEntitiesOfTheGroundKindWithTheirIconAndDye) {
  const auto world = parse(kHead + std::string("ground id=77 x=4 y=5 icon=45 colour=3 name=\"Healing Herb\"\n"));
  ASSERT_TRUE(world);
  // kHead's player is the first actor, and the ground item the second.
  ASSERT_EQ(world->actors.size(), 2u);
  const DemoActor& herb = world->actors[1];
  EXPECT_EQ(herb.kind, DemoActor::Kind::Ground);
  // Ground items are entities of kind 3. The icon fills sprite and the colour fills dye.
  EXPECT_EQ(herb.entity.kind, 3);
  EXPECT_EQ(herb.entity.id, 77u);
  EXPECT_EQ(herb.entity.x, 4);
  EXPECT_EQ(herb.entity.y, 5);
  EXPECT_EQ(herb.entity.sprite, 45);
  EXPECT_EQ(herb.entity.dye, 3);
  EXPECT_EQ(herb.entity.name, "Healing Herb");
  // The script built from the world puts the herb last among its entities, still of kind 3.
  EXPECT_EQ(demoWorldScript(*world).entities.back().kind, 3);

  // A ground line needs both icon and name, takes icon rather than sprite, and is the only kind of
  // line here that takes an icon.
  const std::pair<std::string, std::string> bad[] = {
      {"ground id=7 x=1 y=1 name=Herb\n", "line 3: ground needs an icon and a name"},
      {"ground id=7 x=1 y=1 icon=4\n", "line 3: ground needs an icon and a name"},
      {"ground id=7 x=1 y=1 icon=16384 name=Herb\n", "line 3: bad value for 'icon'"},
      {"ground id=7 x=1 y=1 icon=4 colour=256 name=Herb\n", "line 3: bad value for 'colour'"},
      {"ground id=7 x=1 y=1 sprite=4 name=Herb\n", "line 3: bad value for 'sprite'"},
      {"npc id=7 x=1 y=1 icon=4\n", "line 3: bad value for 'icon'"},
  };
  for (const auto& [lines, message] : bad) {
    std::string error;
    EXPECT_FALSE(parse(kHead + lines, &error)) << lines;
    EXPECT_EQ(error, message) << lines;
  }
}

TEST(DemoWorldFile, SceneStatementsNameTheirAreaAndHowTheCutsceneShows) {
  const auto world = parse(kHead + std::string("scene id=1 x=12 y=20 w=17 h=8\n"
                                                "scene id=255 x=0 y=0 w=1 h=1 skippable=0 opacity=1 size=10\n"));
  ASSERT_TRUE(world);
  ASSERT_EQ(world->scenes.size(), 2u);
  // The first scene gave only its area, so it is skippable with opacity and size 100.
  const SceneArea& a = world->scenes[0];
  EXPECT_EQ(a.sceneId, 1);
  EXPECT_TRUE(a.skippable);
  EXPECT_EQ(a.opacity, 100);
  EXPECT_EQ(a.size, 100);
  // The area covers x from 12 to 12 + 17 - 1 = 28 and y from 20 to 27. (29, 27) and (12, 19) fall
  // just outside it.
  EXPECT_TRUE(a.contains(12, 20));
  EXPECT_TRUE(a.contains(28, 27));
  EXPECT_FALSE(a.contains(29, 27));
  EXPECT_FALSE(a.contains(12, 19));
  const SceneArea& b = world->scenes[1];
  EXPECT_EQ(b.sceneId, 255);
  EXPECT_FALSE(b.skippable);
  EXPECT_EQ(b.opacity, 1);
  EXPECT_EQ(b.size, 10);
  // The cutscene body is built from scene b's values: id 255, not skippable, opacity 1 and size
  // 10.
  EXPECT_EQ(cutsceneBody(b), (Bytes{255, 0, 0, 0, 1, 10}));

  // Ids run from 1 to 255, a width of 0 is refused, and size 9 and opacity 0 are refused.
  // Non-numbers and bare keys get the "key=number" message.
  const std::pair<std::string, std::string> bad[] = {
      {"scene x=1 y=1 w=1 h=1\n", "line 3: scene needs id, x, y, w and h"},
      {"scene id=0 x=1 y=1 w=1 h=1\n", "line 3: bad value for 'id'"},
      {"scene id=256 x=1 y=1 w=1 h=1\n", "line 3: bad value for 'id'"},
      {"scene id=1 x=1 y=1 w=0 h=1\n", "line 3: bad value for 'w'"},
      {"scene id=1 x=1 y=1 w=1 h=1 size=9\n", "line 3: bad value for 'size'"},
      {"scene id=1 x=1 y=1 w=1 h=1 opacity=0\n", "line 3: bad value for 'opacity'"},
      {"scene id=1 x=1 y=1 w=1 h=1 skippable=2\n", "line 3: bad value for 'skippable'"},
      {"scene id=1 x=1 y=1 w=1 h=1 id=2\n", "line 3: 'id' given twice"},
      {"scene id=1 x=1 y=1 w=1 h=1 colour=2\n", "line 3: scene takes no 'colour'"},
      {"scene id=1 x=1 y=1 w=1 h\n", "line 3: scene takes key=number, got 'h'"},
      {"scene id=1 x=a y=1 w=1 h=1\n", "line 3: scene takes key=number, got 'x=a'"},
  };
  for (const auto& [lines, message] : bad) {
    std::string error;
    EXPECT_FALSE(parse(kHead + lines, &error)) << lines;
    EXPECT_EQ(error, message) << lines;
  }
}

TEST(DemoWorldFile, TheMusicStatementAsksForMusicOnEntry) {
  EXPECT_FALSE(parse(kHead)->music);
  // Without music there are no extra entry frames.
  EXPECT_TRUE(demoWorldScript(*parse(kHead)).extraEntryFrames.empty());
  const auto world = parse(kHead + std::string("music 10 # the lake\n"));
  ASSERT_TRUE(world);
  EXPECT_EQ(world->music, 10);
  // A music statement adds exactly one frame to send on entry: opcode 0x19 with musicBody of the
  // number.
  const auto frames = demoWorldScript(*world).extraEntryFrames;
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].first, 0x19);
  EXPECT_EQ(frames[0].second, musicBody(10));
  EXPECT_EQ(parse(kHead + std::string("music 65535\n"))->music, 65535);
  // Only one number from 1 to 65535 is taken, and a second music line fails on its own line.
  const std::pair<std::string, std::string> bad[] = {
      {"music\n", "line 3: music takes one number 1..65535"},
      {"music 0\n", "line 3: music takes one number 1..65535"},
      {"music 65536\n", "line 3: music takes one number 1..65535"},
      {"music ten\n", "line 3: music takes one number 1..65535"},
      {"music 1 2\n", "line 3: music takes one number 1..65535"},
      {"music 1\nmusic 2\n", "line 4: music given twice"},
  };
  for (const auto& [lines, message] : bad) {
    std::string error;
    EXPECT_FALSE(parse(kHead + lines, &error)) << lines;
    EXPECT_EQ(error, message) << lines;
  }
}

TEST(DemoWorldFile, DarkAreasAreReadInOrderAndTheFirstHoldingACellGivesItsLight) {
  const auto world = parse(kHead + std::string("dark x0=7 y0=32 x1=14 y1=39 light=8\n"
                                               "dark light=3 y1=40 x1=20 y0=30 x0=5  # wider, under the first\n"));
  ASSERT_TRUE(world);
  ASSERT_EQ(world->darkAreas.size(), 2u);
  const DarkArea& a = world->darkAreas[0];
  EXPECT_EQ((std::array{a.x0, a.y0, a.x1, a.y1, a.light}), (std::array{7, 32, 14, 39, 8}));
  // Cells inside the first area (x 7 to 14, y 32 to 39) get 8, even where the second area also
  // covers them. Cells only in the second area (x 5 to 20, y 30 to 40) get 3, and all others keep
  // the base light 5. For example, (6, 32) is left of the first area, so it gets 3, while (21, 40)
  // is right of the second, so it gets 5.
  const struct {
    int x, y, light;
  } cells[] = {{7, 32, 8}, {14, 39, 8}, {6, 32, 3}, {15, 39, 3}, {20, 40, 3}, {21, 40, 5}, {10, 29, 5}, {4, 35, 5}};
  for (const auto& c : cells) {
    EXPECT_EQ(lightAt(world->darkAreas, 5, c.x, c.y), c.light) << c.x << "," << c.y;
  }
  // With no areas every cell keeps the base light.
  EXPECT_EQ(lightAt({}, 5, 7, 32), 5);

  // All five keys are needed, an area must not end before it starts on either axis, and an unknown
  // key is a bad value.
  const std::pair<std::string, std::string> bad[] = {
      {"dark x0=1 y0=1 x1=2 y1=2\n", "line 3: dark needs x0, y0, x1, y1 and light"},
      {"dark x0=1 y0=1 x1=2 y1=2 light=65536\n", "line 3: bad value for 'light'"},
      {"dark x0=-1 y0=1 x1=2 y1=2 light=1\n", "line 3: bad value for 'x0'"},
      {"dark x0=1 y0=1 x1=2 y1=2 light=1 depth=3\n", "line 3: bad value for 'depth'"},
      {"dark x0=1 x0=1 y0=1 x1=2 y1=2 light=1\n", "line 3: 'x0' given twice"},
      {"dark x0=3 y0=1 x1=2 y1=2 light=1\n", "line 3: dark area ends before it starts"},
      {"dark x0=1 y0=3 x1=2 y1=2 light=1\n", "line 3: dark area ends before it starts"},
      {"dark x0 y0=1 x1=2 y1=2 light=1\n", "line 3: expected key=value, got 'x0'"},
  };
  for (const auto& [lines, message] : bad) {
    std::string error;
    EXPECT_FALSE(parse(kHead + lines, &error)) << lines;
    EXPECT_EQ(error, message) << lines;
  }
}

TEST(DemoWorldFile, TheDiagnosticsStatementGrantsALevelOnce) {
  // Without the statement diagnostics stays unset; with it, the number from 0 to 255 is kept.
  EXPECT_FALSE(parse(kHead)->diagnostics);
  EXPECT_EQ(parse(kHead + std::string("diagnostics 1\n"))->diagnostics, 1);
  EXPECT_EQ(parse(kHead + std::string("diagnostics 255\n"))->diagnostics, 255);
  const std::pair<std::string, std::string> bad[] = {
      {"diagnostics\n", "line 3: diagnostics takes one value 0..255"},
      {"diagnostics 256\n", "line 3: diagnostics takes one value 0..255"},
      {"diagnostics -1\n", "line 3: diagnostics takes one value 0..255"},
      {"diagnostics 1 2\n", "line 3: diagnostics takes one value 0..255"},
      {"diagnostics 1\ndiagnostics 1\n", "line 4: diagnostics given twice"},
  };
  for (const auto& [lines, message] : bad) {
    std::string error;
    EXPECT_FALSE(parse(kHead + lines, &error)) << lines;
    EXPECT_EQ(error, message) << lines;
  }
}

TEST(DemoWorldFile, APlayerRidesItsMountInItsDye) {
  struct Case {
    std::string line;
    int state;
    int form;
  };
  // Without a mount, state and form stay 0. With one, state is 3 and the expected forms fit mount
  // × 32 + mountDye + 1. For example, mount 1 with dye 5 gives 32 + 5 + 1 = 38, and mount 2046
  // with dye 31 gives 65504. mountDye may come before mount, and other look keys may follow.
  const Case cases[] = {
      {"player id=602 x=2 y=2", 0, 0},
      {"player id=602 x=2 y=2 mount=1", 3, 33},
      {"player id=602 x=2 y=2 mountDye=5 mount=1 hair=1", 3, 38},
      {"player id=602 x=2 y=2 mount=0 mountDye=31", 3, 32},
      {"player id=602 x=2 y=2 mount=2046 mountDye=31", 3, 65504},
  };
  for (const Case& c : cases) {
    std::string error;
    const auto world = parse(kHead + c.line + "\n", &error);
    ASSERT_TRUE(world) << c.line << ": " << error;
    // The line's player comes after kHead's player, so it is the last actor.
    const WorldPlayer& rider = world->actors.back().player;
    EXPECT_EQ(rider.state, c.state) << c.line;
    EXPECT_EQ(rider.form, c.form) << c.line;
  }
  const struct {
    std::string line;
    std::string error;
  } bad[] = {
      {"player id=602 x=2 y=2 mount=2047\n", "line 3: bad value for 'mount'"},
      {"player id=602 x=2 y=2 mount=1 mountDye=32\n", "line 3: bad value for 'mountDye'"},
      {"player id=602 x=2 y=2 mount=1 mount=2\n", "line 3: bad value for 'mount'"},
      {"player id=602 x=2 y=2 mountDye=3\n", "line 3: mountDye needs a mount"},
      {"monster id=9 x=1 y=1 mount=1\n", "line 3: bad value for 'mount'"},
  };
  for (const auto& c : bad) {
    std::string error;
    EXPECT_FALSE(parse(kHead + c.line, &error)) << c.line;
    EXPECT_EQ(error, c.error) << c.line;
  }
}

TEST(DemoWorldFile, GeneratedUsersHaveDistinctShortNamesAcrossEveryClassAndNation) {
  // 500 seats are generated, far more than the five classes and two nations, so the names have to
  // differ by more than class and nation.
  const std::vector<UserSeat> users = generatedUsers(500);
  ASSERT_EQ(users.size(), 500u);
  std::set<std::string> names;
  std::set<std::pair<int, int>> classNation;
  for (const UserSeat& u : users) {
    EXPECT_FALSE(u.self);
    EXPECT_FALSE(u.entry.name.empty());
    // 16 bytes is also the longest name a user line accepts; 17 is refused.
    EXPECT_LE(u.entry.name.size(), 16u) << u.entry.name;
    EXPECT_GE(u.entry.column, 1);
    EXPECT_LE(u.entry.column, 5);
    // column runs from 1 to 5 and the icon always equals it, as with a user line that gives no
    // icon.
    EXPECT_EQ(u.entry.icon, u.entry.column);
    names.insert(u.entry.name);
    classNation.emplace(u.entry.column, u.entry.group);
  }
  EXPECT_EQ(names.size(), users.size()) << "two generated users share a name";
  // Ten distinct (column, group) pairs means every one of the five columns appears in two groups.
  EXPECT_EQ(classNation.size(), 10u) << "every class in both nations";
  // The same every time, and a longer list starts with the shorter one.
  const std::vector<UserSeat> few = generatedUsers(40);
  // Generation has no randomness: the 40-seat list equals the first 40 of the 500-seat list.
  for (std::size_t i = 0; i < few.size(); ++i) EXPECT_EQ(few[i].entry.name, users[i].entry.name);
}

TEST(DemoWorldFile, TheDemoWorldOfTheClientReadsWithATalkThroughEveryKindOfWindow) {
  // The world file the client's demo runs on is read from the source tree, so any change to it is
  // checked here.
  std::ifstream in(std::string(TAVRIN_SOURCE_DIR) + "/tools/demo/world.txt");
  std::stringstream text;
  text << in.rdbuf();
  std::string error;
  const auto world = parse(text.str(), &error);
  ASSERT_TRUE(world) << error;
  const WindowWorld& w = world->windows;
  EXPECT_TRUE(w.status);
  EXPECT_FALSE(w.inventory.empty());
  EXPECT_FALSE(w.equipment.empty());
  // Every window names an item by its name or its text (the item creation
  // window, the inventory's lines in the message pane): the demo's items
  // are their own kinds, with no description in the text.
  for (const net::InventoryItem& i : w.inventory) EXPECT_EQ(i.text, i.name);
  for (const net::EquipmentItem& e : w.equipment) EXPECT_EQ(e.text, e.name);
  for (const DemoTrader& t : world->trade.traders) {
    for (const net::InventoryItem& i : t.wares) EXPECT_EQ(i.text, i.name);
  }
  for (const DemoWorkbench& b : world->trade.workbenches) EXPECT_EQ(b.make.text, b.make.name);
  EXPECT_FALSE(w.spells.empty());
  EXPECT_FALSE(w.effects.empty());
  EXPECT_FALSE(w.boards.empty());
  EXPECT_FALSE(w.mail.empty());
  // At least 24 user seats are needed.
  EXPECT_GE(w.users.size(), 24u);
  EXPECT_FALSE(w.rankings.empty());
  ASSERT_TRUE(w.statusPage);
  // The Wanderer's profile: lines of a description, worn items and a legend
  // long enough to scroll.
  ASSERT_EQ(w.profiles.count(601), 1u);
  const net::UserProfile& wanderer = w.profiles.at(601);
  EXPECT_NE(wanderer.profileText.find('\n'), std::string::npos);
  EXPECT_FALSE(wanderer.equipment.empty());
  EXPECT_GE(wanderer.legend.size(), 12u);
  // His look and his exchange tell one level.
  ASSERT_EQ(world->trade.traders.size(), 1u);
  EXPECT_EQ(world->trade.traders[0].id, 601u);
  // The profile's second line must tell the same level as the trader record of player 601.
  EXPECT_EQ(wanderer.line2, "Level " + std::to_string(world->trade.traders[0].level) + " ranger");

  // The group: the player and the Wanderer.
  ASSERT_EQ(w.group.size(), 2u);
  EXPECT_TRUE(w.group[0].self);
  EXPECT_EQ(w.group[1].member.id, 601u);

  // The Old Merchant talks, and every kind of step is reached from his
  // first one.
  std::uint32_t merchant = 0;
  // The merchant is found by its entity name. If none matches, merchant stays 0 and the next
  // assert fails unless a talk is kept for id 0.
  for (const DemoActor& a : world->actors) {
    if (a.entity.name == "Old Merchant") merchant = a.entity.id;
  }
  ASSERT_NE(w.talks.count(merchant), 0u);
  std::set<std::string> seen;
  std::set<TalkStep::Kind> kinds;
  // A depth-first walk from the merchant's first step follows next, back and each option's next.
  // seen keeps loops in the talk from being walked twice.
  std::vector<std::string> todo{w.talks.at(merchant)};
  while (!todo.empty()) {
    const std::string name = todo.back();
    todo.pop_back();
    // An empty name is a step with no next or back, and names already seen are skipped.
    if (name.empty() || !seen.insert(name).second) continue;
    const TalkStep* step = w.step(name);
    ASSERT_NE(step, nullptr) << name;
    kinds.insert(step->kind);
    todo.push_back(step->next);
    todo.push_back(step->back);
    for (const TalkStep::Option& o : step->options) todo.push_back(o.next);
  }
  // Six distinct kinds must be reached, as many as the six kinds (say, choose, goods, amount, ask
  // and sell) read in ReadsEveryWindowStatementIntoTheWindowWorld.
  EXPECT_EQ(kinds.size(), 6u) << "a kind of window the merchant never opens";

  // The old ruin's inside is dark, its walls and the lane to its gate are not.
  ASSERT_FALSE(world->darkAreas.empty());
  // Without a light statement the base light is taken as 0.
  const int light = world->light.value_or(0);
  // (10, 35) lies inside the ruin and gets 8; (16, 35) lies outside every dark area and keeps the
  // base light.
  EXPECT_EQ(lightAt(world->darkAreas, light, 10, 35), 8);
  EXPECT_EQ(lightAt(world->darkAreas, light, 16, 35), light);
}

// The item data the demo server sends lists every item the player can come
// to hold, under the text the item popup looks it up by: what the player
// carries and wears, what lies on the ground, the goods bought, the wares
// traded for and what the workbench makes.
TEST(DemoWorldFile, TheDemoWorldsItemDataHasEveryItemThePlayerCanHold) {
  // The file is read by path here rather than through parse, and the server script, with its
  // metadata blobs, is built from it.
  const DemoWorldFile world = readDemoWorldFile(std::string(TAVRIN_SOURCE_DIR) + "/tools/demo/world.txt");
  const MapServerScript script = demoWorldScript(world);
  net::ItemMetadata metadata;
  for (const MetadataBlobFixture& blob : script.metadata) {
    // Every blob is parsed into one ItemMetadata, so entries from all blobs are found together.
    ASSERT_TRUE(net::parseMetadataBlob(metadata, blob.inflated)) << blob.name;
  }
  // The lookup texts are collected from every source of items: text for carried, worn, traded and
  // made items, the entity name for ground items, and the entry name for goods. Only goods steps
  // are counted, not goods under a sell step.
  std::vector<std::string> kinds;
  for (const net::InventoryItem& i : world.windows.inventory) kinds.push_back(i.text);
  for (const net::EquipmentItem& e : world.windows.equipment) kinds.push_back(e.text);
  for (const DemoActor& a : world.actors) {
    if (a.kind == DemoActor::Kind::Ground) kinds.push_back(a.entity.name);
  }
  for (const TalkStep& step : world.windows.steps) {
    if (step.kind != TalkStep::Kind::Goods) continue;
    for (const net::MenuEntry& goods : step.goods) kinds.push_back(goods.name);
  }
  for (const DemoTrader& t : world.trade.traders) {
    for (const net::InventoryItem& ware : t.wares) kinds.push_back(ware.text);
  }
  for (const DemoWorkbench& b : world.trade.workbenches) kinds.push_back(b.make.text);
  // These five items must actually be reachable, so the loop below can't pass on a world that
  // dropped them.
  for (const std::string& want : {"Blue Potion", "Scroll of Light", "Herb Tonic", "Iron Shield", "Old Map"}) {
    EXPECT_NE(std::find(kinds.begin(), kinds.end(), want), kinds.end()) << want;
  }
  for (const std::string& kind : kinds) {
    const net::ItemMetadataEntry* entry = metadata.find(kind);
    ASSERT_NE(entry, nullptr) << kind;
    // Each item must have an entry with at least one non-empty value, not just an empty record.
    EXPECT_NE(std::count_if(entry->values.begin(), entry->values.end(), [](const std::string& v) { return !v.empty(); }),
              0)
        << kind;
  }
}

}  // namespace
}  // namespace tavrin::test

namespace tavrin::test {
namespace {

TEST(DemoWorldFileTravel, ReadsTheWorldMapItsPlacesAndTheSignposts) {
  std::string error;
  // Two places and two signposts on one world map; the first signpost gives only its id and cell.
  const auto world = parse(std::string(kHead) +
                               "worldmap name=lake\n"
                               "place name=\"Lakeside Village\" x=230 y=270 map=map.txt\n"
                               "place name=Harbour x=0 y=65535 map=harbour.txt\n"
                               "signpost id=4294967295 x=26 y=14\n"
                               "signpost id=9 x=1 y=2 name=\"Old Sign\" sprite=42 map=harbour.txt\n",
                           &error);
  ASSERT_TRUE(world) << error;
  const DemoTravel& t = world->travel;
  EXPECT_EQ(t.worldMapName, "lake");
  ASSERT_EQ(t.places.size(), 2u);
  EXPECT_EQ(t.places[0].name, "Lakeside Village");
  EXPECT_EQ(t.places[0].x, 230);
  EXPECT_EQ(t.places[0].y, 270);
  EXPECT_EQ(t.places[0].map, "map.txt");
  EXPECT_EQ(t.places[1].y, 65535);
  ASSERT_EQ(t.signposts.size(), 2u);
  // The largest 32-bit id is taken; 0 and 4294967296 are refused.
  EXPECT_EQ(t.signposts[0].entity.id, 4294967295u);
  // A bare signpost is a kind-2 entity named "Signpost", with sprite 65535 and an empty map.
  EXPECT_EQ(t.signposts[0].entity.kind, 2);
  EXPECT_EQ(t.signposts[0].entity.name, "Signpost");
  EXPECT_EQ(t.signposts[0].entity.sprite, 65535);  // no look: only its cell answers
  EXPECT_EQ(t.signposts[0].map, "");
  EXPECT_EQ(t.signposts[1].entity.name, "Old Sign");
  EXPECT_EQ(t.signposts[1].entity.sprite, 42);
  EXPECT_EQ(t.signposts[1].entity.x, 1);
  EXPECT_EQ(t.signposts[1].map, "harbour.txt");
  // The world's signposts are no characters of its own.
  for (const DemoActor& actor : world->actors) EXPECT_NE(actor.entity.id, 9u);
}

TEST(DemoWorldFileTravel, AMalformedTravelStatementFails) {
  struct Case {
    std::string lines;  // after the head (lines 1 and 2)
    std::string error;
  };
  // A valid place line, reused where only the missing worldmap or a wrong signpost map should
  // fail.
  const std::string place = "place name=A x=1 y=1 map=a.txt\n";
  // The last four errors carry no line number because they are checked after the whole file is
  // read. Places and signposts need a worldmap, a worldmap needs a place, and a signpost's map
  // must be one of the places' maps.
  const Case cases[] = {
      {"worldmap\n", "line 3: worldmap needs a name"},
      {"worldmap name=\"" + std::string(33, 'w') + "\"\n", "line 3: bad value for 'name'"},
      {"worldmap name=a\nworldmap name=b\n", "line 4: worldmap given twice"},
      {"worldmap name=a picture=b\n", "line 3: bad value for 'picture'"},
      {"place name=A x=1 y=1\n", "line 3: place needs name, x, y and map"},
      {"place name=A x=65536 y=1 map=a.txt\n", "line 3: bad value for 'x'"},
      {"place name=A x=1 y=-1 map=a.txt\n", "line 3: bad value for 'y'"},
      {"place name=\"" + std::string(65, 'p') + "\" x=1 y=1 map=a.txt\n", "line 3: bad value for 'name'"},
      {"signpost id=0 x=1 y=1\n", "line 3: bad value for 'id'"},
      {"signpost id=4294967296 x=1 y=1\n", "line 3: bad value for 'id'"},
      {"signpost id=5 x=1\n", "line 3: signpost needs id, x and y"},
      {"signpost id=5 x=1 y=1 oops\n", "line 3: expected key=value, got 'oops'"},
      {"signpost id=5 x=1 y=1 sprite=65536\n", "line 3: bad value for 'sprite'"},
      {"signpost id=5 x=1 y=1 sprite=-1\n", "line 3: bad value for 'sprite'"},
      {place, "places and signposts need a worldmap"},
      {"signpost id=5 x=1 y=1\n", "places and signposts need a worldmap"},
      {"worldmap name=a\n", "the worldmap has no place"},
      {"worldmap name=a\n" + place + "signpost id=5 x=1 y=1 map=b.txt\n",
       "signpost 5 stands on 'b.txt', no place's map"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(parse(kHead + c.lines, &error)) << c.lines;
    EXPECT_EQ(error, c.error) << c.lines;
  }
}

}  // namespace
}  // namespace tavrin::test
