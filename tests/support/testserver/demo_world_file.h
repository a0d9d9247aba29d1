// The test server's demo world: a small text file naming the map, the
// accounts, the characters that stand, walk and talk in it, and what the
// game's windows show (the player's status and belongings, a group, the
// characters' talk, boards, mail, the users online, rankings, the own status
// page).
//
// One statement per line; '#' starts a comment. Values with blanks are
// written in double quotes. N is a whole number; a key in brackets may be
// left out, "a | b" takes one of the two.
//   map PATH                         the map description written by the demo
//                                    data generator (demo/world/map.txt);
//                                    relative paths are taken from the
//                                    server's working folder
//   account NAME PASSWORD
//   npc     id=N x=N y=N [sprite=N] [direction=N] [name="..."] [talk=STEP]
//            [paper=NAME]
//            (a click on it opens its talk at STEP, or shows the paper)
//   monster id=N x=N y=N [sprite=N] [direction=N] [name="..."]
//            [walk=SECONDS] [radius=CELLS]
//   player  id=N x=N y=N [direction=N] [name="..."] [walk=SECONDS]
//            [radius=CELLS] [say="..."]... [sayEvery=SECONDS] [LOOK]...
//            [mount=N [mountDye=N]]   (riding mount N, 0..2046, in dye
//            0..31: the appear packet's state 3 with the form
//            N x 32 + dye + 1)
//   ground  id=N x=N y=N icon=N name="..." [colour=N]
//            (an item lying on the ground: the item icon and its dye; the
//            player picks it up from its cell or the cell faced)
//   look    [LOOK]...                (once: the look of the own character,
//            whoever enters)
//   light   N                        (once: the map's light value in the map
//            information, 0..65535, in place of the one in the map
//            description; 0 is broad daylight, 1..10 the darkest nights,
//            and from 11 on the dark thins out until 232 and above)
//   music   N                        (once: the music number, 1..65535, the
//            server asks the client to play on entry: a track or a playlist
//            of the music archives)
//   dark    x0=N y0=N x1=N y1=N light=N   (the cells x0..x1 by y0..y1
//            take the map light N while the player stands in them: a
//            cellar, a cave, a gloomy ruin; the first area holding a cell
//            wins; light 0..65535 as above)
//   diagnostics N                    (once: the diagnostics level, 0..255,
//            sent after entry; 1 or more lets F12 open the memory overlay)
// LOOK is one of these keys, each at most once on a line, with the value the
// appear packet carries; a key left out keeps the test players' default
// (gender 1, bodyCode 2, face 3, hair 4, skinTone 1, no dyes, nothing worn
// or carried):
//   gender=N     0 the male figure, 1 the female one
//   bodyCode=N   below 10000 a body part; 10000 + n the coat n over the
//                gender's body, dyed by bodyDye
//   face=N       200 + the face part; below 200 no face
//   hair=N       the hair part (a helmet hides it)
//   skinTone=N
//   weapon=N     sword n: n; spear n: 10000 + n; bow n: 20000 + n;
//                fan n: 30000 + n
//   shield=N  helmet=N  mantle=N  neck=N  faceDeco=N  faceDeco2=N  hairDeco=N
//                the part index
//   shoes=N      the shoes part, below 2 none; shown over a coat or with
//                bodyCode 0 or 1
//   bodyDye=N hairDye=N faceDye=N weaponDye=N shieldDye=N helmetDye=N
//   mantleDye=N neckDye=N shoesDye=N faceDecoDye=N faceDeco2Dye=N
//   hairDecoDye=N
// gender, bodyCode, weapon, shield, mantle, neck, shoes and the three
// decorations are 0..65535, 65535 meaning none; the other keys 0..255.
//
// The player's status and belongings, sent after entry:
//   status  level=N vita=N maxVita=N mana=N maxMana=N exp=N expPercent=N
//            gold=N nation=N totem=N might=N will=N grace=N ac=N
//            inventory=N             (once; ac -128..127, inventory 0..52)
//   item    slot=N icon=N name="..." [colour=N] [text="..."] [count=N]
//            [durability=N]          (the current durability; the item
//            popup shows it beside the maximum)
//   equip   code=N icon=N name="..." [colour=N] [text="..."] [count=N]
//            (code: one of the 14 equipment slot codes)
// An item's name is what the windows show it as; its text names its kind:
// the name its properties are listed under (the item popup looks them up
// by it), which the item creation window and the inventory's lines in the
// message pane show. It is the name unless given, and no description: the
// goods that sell an item carry that.
//   spell   slot=N cast=N name="..." [text="..."]
//   effect  name="..." | spell=N  seconds=N     (a timed effect by name, or
//            by the number of a spell slot)
//   member  self=1 | id=N  [leader=1] [name="..."] vita=N maxVita=N mana=N
//            maxMana=N               (a seat of the group: the own player,
//            or a player of the world, whose name it takes unless given;
//            the group is also the answer to the status request with 1)
// The characters' talk (kinds: say, choose, amount, ask, goods, sell; texts
// may hold "{answer}", the player's last answer, and \n for a line break):
//   step    name=STEP kind=KIND text="..." [next=STEP] [back=STEP]
//            [tag="..."] [max=N] [default="..."]
//            (say: next and back are its buttons; amount and ask: the reply
//            tag and the longest answer; ask: the text the box starts with;
//            goods and sell: the menu's text, next follows the choice)
//   option  step=STEP text="..." next=STEP    (an option of a choose step)
//            [buys=1] [poor=STEP]
//            (amount: with buys=1 the amount buys the goods chosen just
//            before, taking their price from the gold and putting them in
//            the inventory; poor follows when the gold is short)
//   goods   step=STEP name="..." price=N [icon=N] [colour=N] [text="..."]
//            (an entry of a goods step, text its description; bought, it
//            is an item of that name; in a sell step what the character
//            buys: the inventory items of those names, one at a time, for
//            the price; a sell step without goods offers every item for 1)
//   paper   name=NAME slot=N columns=N rows=N [write=1] [text="..."]
//            (a paper a character holds: slot 0..51, text up to 299 bytes
//            with \n; write=1 lets the player write on it, and the server
//            keeps what was written while it runs)
// Boards and mail, kept by the server while it runs (posts and letters get
// the ids 1, 2, ... in file order; texts may hold \n):
//   board   id=N name="..." [write=0|1]      (id 1..65535; 0 is the mailbox)
//   post    board=N author="..." month=N day=N subject="..." text="..."
//            [marked=1]
//   mail    from="..." month=N day=N subject="..." text="..." [marked=1]
// Lists and pages:
//   user    self=1 | name="..."  class=N nation=N [icon=N] [marked=1]
//            [mark=C]                (a user online, in file order)
//   users   generate=N               (N more users with made-up names)
//   ranking id=N name="..." from=YYYYMMDD [fromTime=HHMMSS] to=YYYYMMDD
//            [toTime=HHMMSS]
//   score   ranking=N name="..." score=N
//   statuspage [line1="..."] [line2="..."] [line3="..."] [partner="..."]
//            [tag="..."] [number1=N] [number2=N] [number3=N] [number4=N]
//            [flag1=1]               (once: the answer to the status request)
//   legend  icon=N [colour=N] text="..."     (a legend mark of the page)
// Travel (demo_world_travel.h):
//   worldmap name=KEY                (once: the world map's picture key in
//            wm.dat, 1..32 bytes)
//   place   name="..." x=N y=N map=FILE   (a destination: its point on the
//            picture and the map description it leads to, looked up in
//            the folder of the world's own map description; the traveller
//            arrives on that map's start cell)
//   signpost id=N x=N y=N [name="..."] [sprite=N] [map=FILE]   (an NPC
//            whose click sends the world map; it stands on the world's own
//            map, or on the map of the place whose map is FILE; its look is
//            monster N, or none (65535) unless given, when only its cell
//            answers a click)
// Cutscenes:
//   scene   id=N x=N y=N w=N h=N [skippable=0|1] [opacity=N] [size=N]
//            (the first step into the w x h cells from (x, y) in a server
//            run plays cutscene N, 1..255; opacity 1..100 and size 10..100
//            percent, both 100 unless given; skippable unless 0)
// Trade (demo_world_trade.h):
//   trader  id=N [level=N] [gold=N] [wants=N]   (a player of the world who
//            offers an exchange when the own player steps next to it; it
//            puts up its wares and gold and presses OK once the own side
//            offers an item or at least `wants` gold, 1 unless given)
//   ware    trader=N name="..." [icon=N] [colour=N] [text="..."] [count=N]
//   workbench id=N first="..." second="..." make="..." [icon=N] [colour=N]
//            [text="..."] [say="..."]   (an item creation offer of exactly
//            the two kinds, by name, is taken one pair per made item; the
//            character N says `say`, where {item} names what was made)
// A ware's and a made item's text is its kind, as an item's above.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/testserver/demo_world_trade.h"
#include "tests/support/testserver/demo_world_travel.h"
#include "tests/support/testserver/window_world.h"
#include "tests/support/testserver/world_frames.h"

namespace tavrin::test {

struct DemoActor {
  enum class Kind { Npc, Monster, Player, Ground };
  Kind kind = Kind::Npc;
  WorldEntity entity;  // npc and monster
  WorldPlayer player;  // player
  double walkEvery = 0.0;  // seconds between steps; 0: stands still
  int radius = 3;          // cells it may stray from where it started
  std::vector<std::string> says;
  double sayEvery = 0.0;
};

struct DemoWorldFile {
  std::string mapPath;
  std::vector<std::pair<std::string, std::string>> accounts;
  std::vector<DemoActor> actors;
  WorldPlayer ownLook;  // the look statement; its id, cell and name are unused
  std::optional<int> light;  // the light statement
  std::vector<SceneArea> scenes;  // the scene statements
  std::optional<int> music;  // the music statement
  std::vector<DarkArea> darkAreas;  // the dark statements, in file order
  std::optional<int> diagnostics;  // the diagnostics statement
  WindowWorld windows;
  DemoTravel travel;
  DemoTrade trade;
};

// Nothing, with `error` naming the line, when the text is not a world file.
std::optional<DemoWorldFile> parseDemoWorldFile(const std::string& text, std::string& error);

// Reads and parses the world file at `path`; throws std::runtime_error
// naming the file and the faulty line when it is not a world file.
DemoWorldFile readDemoWorldFile(const std::string& path);

}  // namespace tavrin::test
