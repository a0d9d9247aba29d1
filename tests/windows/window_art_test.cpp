// The seven windows the demo installation draws art for (NPC dialog,
// merchant, paper, boards, mailbox, exchange, item creation), opened on a
// started client over the generated demo data: each shows its own art, not
// the plain plate; with the art taken away each falls back to the plate.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/assets/ui_archive_set.h"
#include "client/net/game_session.h"
#include "client/net/window_records.h"
#include "client/shell/application.h"
#include "client/windows/board_windows.h"
#include "client/windows/npc_dialog.h"
#include "client/windows/npc_window_art.h"
#include "client/windows/paper_popup.h"
#include "client/windows/shop_window.h"
#include "client/windows/trade_windows.h"
#include "tests/support/client/app_harness.h"
#include "tests/support/demo/demo_button_art.h"
#include "tests/support/demo/demo_data.h"
#include "tests/support/demo/demo_window_art.h"
#include "tests/support/legacy/dat_writer.h"
#include "tests/support/temp_dir.h"

namespace tavrin::core {
namespace {

struct Rgb {
  int r = 0, g = 0, b = 0;
};

int distance(Rgb a, Rgb b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

net::InventoryItem item(int slot, int icon, const std::string& name, std::uint32_t count) {
  net::InventoryItem i;
  i.slot = slot;
  i.icon = icon;
  i.name = name;
  i.text = name;
  i.count = count;
  return i;
}

net::PostEntry post(int id, const std::string& author, const std::string& subject, bool marked = false) {
  net::PostEntry p;
  p.postId = id;
  p.author = author;
  p.month = 5;
  p.day = 10 + id;
  p.subject = subject;
  p.marked = marked;
  return p;
}

// A client in the game over the demo installation, with or without the
// windows' art (the interface archive and the paper picture removed).
class DemoWindowArt : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    test::demo::installDemoData(harness.root());
    if (!withArt()) {
      std::filesystem::remove(harness.root() / "assets/data/bint2.dat");
      std::filesystem::remove(harness.root() / test::demo::kPaperPicturePath);
    }
    harness.start();
    app().screenState = kScreenInGame;
    if (!app().session) app().session = std::make_unique<net::GameSession>();
    session().statusValues.level = 12;
    session().statusValues.gold = 1375;
    session().inventory = {item(1, 12, "Red Apple", 5), item(2, 30, "Wooden Sword", 1), item(3, 45, "Healing Herb", 12)};
  }
  bool withArt() const { return GetParam(); }
  Application& app() { return harness.app(); }
  net::GameSession& session() { return *app().session; }
  void frame() {
    app().update(1.0 / 60.0);
    app().renderer->clear();
    app().renderGame();
  }
  Rgb pixel(int x, int y) {
    Uint32 p = 0;
    const SDL_Rect r{x, y, 1, 1};
    SDL_RenderReadPixels(app().renderer->get(), &r, SDL_PIXELFORMAT_ARGB8888, &p, 4);
    return {static_cast<int>((p >> 16) & 0xff), static_cast<int>((p >> 8) & 0xff), static_cast<int>(p & 0xff)};
  }
  // The share of the window's pixels within a few steps of `colour`.
  double shareNear(const SDL_Rect& w, Rgb colour) {
    int near = 0;
    int all = 0;
    for (int y = w.y; y < w.y + w.h; y += 3) {
      for (int x = w.x; x < w.x + w.w; x += 3) {
        ++all;
        if (distance(pixel(x, y), colour) <= 24) ++near;
      }
    }
    return all > 0 ? static_cast<double>(near) / all : 0;
  }

  void openNpcDialog() {
    net::DialogPrompt d;
    d.kind = 1;
    d.dialogId = 3;
    d.hasNext = true;
    d.text = "Welcome to my stall, traveller!";
    session().dialog = d;
    ++session().dialogCounter;
  }
  void openShop() {
    net::DialogMenu m;
    m.kind = kShopBuy;
    m.text = "Everything is fresh today:";
    for (const auto& [name, price] : {std::pair{"Red Apple", 5u}, std::pair{"Healing Herb", 20u}}) {
      net::MenuEntry e;
      e.name = name;
      e.text = name;
      e.value = price;
      e.icon = 12;
      m.entries.push_back(e);
    }
    session().menu = m;
    ++session().menuCounter;
  }
  void openPaper() {
    net::PaperText p;
    p.mode = 1;
    p.columns = 30;
    p.rows = 16;
    p.text = "NOTICE\nMarket day is the first of the month.";
    session().paper = p;
    ++session().paperCounter;
  }
  void openExchange() {
    session().exchange.reset();
    session().exchange.active = true;
    session().exchange.partnerId = 601;
    session().exchange.partnerName = "Wanderer";
    ++session().exchangeCounter;
  }
  void openBoards() {
    app().openBoards();
    session().boardList.boards = {{1, "Village News"}, {2, "Travellers"}};
    ++session().boardListCounter;
  }
  // Shift+I's opening, which asks for a connected session.
  void openCreation() {
    session().connected = true;
    app().openCreation();
    session().connected = false;
  }
  void openMail() {
    app().openMail();
    session().postList.posts = {post(1, "Elder Maren", "Welcome", true), post(2, "Wanderer", "Meet at the lake?")};
    ++session().postListCounter;
  }

  test::AppHarness harness;
};

TEST_P(DemoWindowArt, EachWindowDrawsItsArtAndFallsBackToThePlainPlateWithoutIt) {
  // The plain plate's fill and the plain paper sheet's, each of alpha
  // 0xf5 over the black game view.
  constexpr Rgb kPlate{0xce * 0xf5 / 0xff, 0xa2 * 0xf5 / 0xff, 0x60 * 0xf5 / 0xff};
  constexpr Rgb kSheet{0xe2 * 0xf5 / 0xff, 0xd0 * 0xf5 / 0xff, 0xa8 * 0xf5 / 0xff};
  struct Case {
    const char* window;
    std::function<void()> open;
    std::function<SDL_Rect()> rect;
    std::function<bool()> artLoaded;
    std::function<void()> close;
    Rgb plain;
    // A point, from the window's top-left corner, where the art shows its
    // dark wood (the paper: its browned rim) and the plain plate its fill.
    int probeX, probeY;
    bool plainColouredArt;  // the art's own colours pass through the plain fill
  };
  Application& a = app();
  const Case cases[] = {
      {"NPC dialog", [this] { openNpcDialog(); }, [&a] { return a.npcDialog->placement.rect; },
       [&a] { return !a.npcArt->npcArtFailed; }, [&a] { a.npcDialog->open = false; }, kPlate, 4, 140, false},
      {"merchant", [this] { openShop(); }, [&a] { return a.shop->windowRect; }, [&a] { return !a.shop->artFailed; },
       [&a] { a.shop->open = false; }, kPlate, 4, 200, false},
      {"paper", [this] { openPaper(); }, [&a] { return a.paperPopup->placement.rect; },
       [&a] { return !a.paperPopup->artFailed; }, [&a] { a.closePaperPopup(); }, kSheet, 9, 100, true},
      {"boards", [this] { openBoards(); }, [&a] { return a.boards->windowRect; },
       [&a] { return a.boards->plates[0] != nullptr; }, [&a] { a.boards->open = false; }, kPlate, 4, 200, false},
      {"mailbox", [this] { openMail(); }, [&a] { return a.mail->windowRect; },
       [&a] { return a.mail->plates[0] != nullptr; }, [&a] { a.mail->open = false; }, kPlate, 4, 200, false},
      {"exchange", [this] { openExchange(); }, [&a] { return a.trade->exchange.windowRect; },
       [&a] { return !a.trade->exchange.artFailed; }, [&a] { a.closeExchange(false); }, kPlate, 4, 230, false},
      {"item creation", [this] { openCreation(); }, [&a] { return a.trade->creation.windowRect; },
       [&a] { return !a.trade->creation.artFailed; }, [&a] { a.closeCreation(); }, kPlate, 4, 200, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window);
    c.open();
    frame();
    frame();  // a failure found while drawing shows from the next frame
    const SDL_Rect w = c.rect();
    ASSERT_GT(w.w, 0);
    EXPECT_EQ(c.artLoaded(), withArt());
    const Rgb probe = pixel(w.x + c.probeX, w.y + c.probeY);
    const double plainShare = shareNear(w, c.plain);
    if (withArt()) {
      EXPECT_GT(distance(probe, c.plain), 90) << probe.r << "," << probe.g << "," << probe.b;
      if (!c.plainColouredArt) {
        EXPECT_LT(plainShare, 0.1);
      }
    } else {
      EXPECT_LT(distance(probe, c.plain), 40) << probe.r << "," << probe.g << "," << probe.b;
      EXPECT_GT(plainShare, 0.25);
    }
    c.close();
  }
}

// The windows' sprites as the windows ask for them (name, frame, palette)
// decode at the art sizes the windows stretch them from.
TEST(DemoWindowArtFrames, EverySpriteDecodesAtItsArtSizeWithThePaletteItsWindowNames) {
  test::TempDir dir;
  const std::vector<std::uint8_t> bint2 = test::makeDatArchive(test::demo::demoWindowArtEntries());
  test::writeFileBytes(dir / "bint2.dat", std::string(bint2.begin(), bint2.end()));
  UiArchiveSet archives(dir.str());
  struct Case {
    const char* sprite;
    int frame;
    const char* palette;
    int w, h;
  };
  const Case cases[] = {
      {"DLGMSG1B.epf", 0, "DLGMSG1.pal", 472, 283}, {"DLGMSG3B.epf", 0, "DLGMSG3.pal", 473, 345},
      {"DLGMSG5.epf", 0, "DLGMSG5.pal", 383, 258},  {"DLGMERC2.epf", 0, "pal01.pal", 334, 203},
      {"DLGMERC3.epf", 0, "pal01.pal", 476, 427},   {"DLGEXC1.epf", 0, "DLGEXC1.PAL", 645, 461},
      {"DLGEXC2.epf", 0, "pal01.pal", 342, 422},    {"DLGEXC3.epf", 0, "pal01.pal", 342, 228},
      {"MIXITEM.epf", 0, "MIXITEM.pal", 418, 385},  {"DLGBBS01.epf", 0, "", 440, 407},
      {"DLGBBS02.epf", 0, "", 440, 407},            {"DLGBBS03.epf", 0, "", 440, 407},
      {"DLGBBS04.epf", 0, "", 440, 407},            {"DLGBBS05.epf", 0, "", 440, 407},
      {"DLGBBS06.epf", 0, "", 440, 407},            {"DLGBBS07.epf", 0, "", 440, 407},
  };
  for (const Case& c : cases) {
    const RgbaFrame frame = archives.decodeFrame(c.sprite, c.frame, c.palette);
    EXPECT_TRUE(frame.valid) << c.sprite << " " << c.frame;
    EXPECT_EQ(frame.width, c.w) << c.sprite << " " << c.frame;
    EXPECT_EQ(frame.height, c.h) << c.sprite << " " << c.frame;
  }
}

// The wide buttons: each state of a button looks different from its other
// states, and buttons with different labels differ.
TEST(DemoWindowArtFrames, ButtonStatesAndLabelsCanBeToldApart) {
  test::TempDir dir;
  const std::vector<std::uint8_t> bint2 = test::makeDatArchive(test::demo::demoButtonEntries());
  test::writeFileBytes(dir / "bint2.dat", std::string(bint2.begin(), bint2.end()));
  UiArchiveSet archives(dir.str());
  // The share of pixels that differ clearly between two frames.
  const auto differing = [](const RgbaFrame& a, const RgbaFrame& b) {
    int count = 0;
    for (std::size_t i = 0; i + 3 < a.pixels.size() && i + 3 < b.pixels.size(); i += 4) {
      const int d = std::abs(a.pixels[i] - b.pixels[i]) + std::abs(a.pixels[i + 1] - b.pixels[i + 1]) +
                    std::abs(a.pixels[i + 2] - b.pixels[i + 2]);
      if (d > 60) ++count;
    }
    return static_cast<double>(count) / std::max<std::size_t>(a.pixels.size() / 4, 1);
  };
  // One frame of each label: OK, CLOSE, VIEW, BACK, NEXT, DELETE, CANCEL,
  // SEND, UP, WRITE, REPLY, ADD; 120, 176 and 180 repeat CLOSE, BACK, NEXT.
  const int labels[] = {56, 60, 68, 72, 76, 84, 88, 92, 124, 128, 132, 144};
  std::vector<RgbaFrame> normals;
  for (const int first : {56, 60, 68, 72, 76, 84, 88, 92, 120, 124, 128, 132, 144, 176, 180}) {
    SCOPED_TRACE(first);
    RgbaFrame states[4];
    for (int s = 0; s < 4; ++s) {
      states[s] = archives.decodeFrame("butt001.epf", first + s, "");
      ASSERT_TRUE(states[s].valid) << s;
      EXPECT_EQ(states[s].width, 63);
      EXPECT_EQ(states[s].height, 24);
    }
    for (int s = 0; s < 4; ++s) {
      for (int t = s + 1; t < 4; ++t) EXPECT_GT(differing(states[s], states[t]), 0.15) << s << " vs " << t;
    }
  }
  for (const int first : labels) normals.push_back(archives.decodeFrame("butt001.epf", first, ""));
  for (std::size_t i = 0; i < normals.size(); ++i) {
    for (std::size_t j = i + 1; j < normals.size(); ++j) {
      EXPECT_GT(differing(normals[i], normals[j]), 0.01) << labels[i] << " vs " << labels[j];
    }
  }
}

INSTANTIATE_TEST_SUITE_P(DemoData, DemoWindowArt, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "with_art" : "without_art");
                         });

}  // namespace
}  // namespace tavrin::core
