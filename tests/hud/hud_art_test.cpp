// The HUD over the demo installation's HUD art: the frame leaves the game
// view open, holds the map name on its plate and dresses the right column
// below the side panel; the gauges, the menu button, the timer, the options
// page, the scrollbars and the full map draw their art. With one sprite left
// out only that part falls back to its plain look.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/hud/hud_layout.h"
#include "client/hud/hud_state.h"
#include "client/hud/side_panel_state.h"
#include "client/net/game_session.h"
#include "client/world/minimap_state.h"
#include "tests/support/client/app_harness.h"
#include "tests/support/demo/demo_hud_art.h"
#include "tests/support/demo/demo_kit_art.h"
#include "tests/support/legacy/dat_writer.h"

namespace tavrin::core {
namespace {

struct Pixel {
  int r = 0, g = 0, b = 0;
  bool operator==(const Pixel&) const = default;
  int sum() const { return r + g + b; }
};

constexpr Pixel kBackdrop{255, 0, 255};  // what the "world" under the HUD is

// The demo's HUD and kit sprites, drawn once for every case (drawing them is
// the slow part of a case).
const std::vector<test::DatFileEntry>& demoHudArchiveEntries() {
  static const std::vector<test::DatFileEntry> entries = [] {
    std::vector<test::DatFileEntry> all = test::demo::demoHudArtEntries();
    for (test::DatFileEntry& e : test::demo::demoKitArtEntries()) all.push_back(std::move(e));
    return all;
  }();
  return entries;
}

class HudArtTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    std::vector<test::DatFileEntry> entries;
    for (const test::DatFileEntry& e : demoHudArchiveEntries()) {
      if (e.name != GetParam()) entries.push_back(e);
    }
    const std::vector<std::uint8_t> bytes = test::makeDatArchive(entries);
    harness.writeFile(std::string("assets/data/") + test::demo::kHudArtArchive, std::string(bytes.begin(), bytes.end()));
    static const auto strips = test::demo::demoHudStripPictures();
    for (const auto& [path, png] : strips) {
      harness.writeFile(path, std::string(png.begin(), png.end()));
    }
    harness.start();
    app().screenState = kScreenInGame;
    if (!app().session) app().session = std::make_unique<net::GameSession>();
    net::GameSession& s = *app().session;
    s.mapInfoValid = true;
    s.mapName = "Tavrin Meadow";
    s.statusValid = true;
    s.statusValues.vita = 300;
    s.statusValues.maxVita = 400;
    s.statusValues.mana = 50;
    s.statusValues.maxMana = 100;
    s.statusValues.expPercent = 40;
  }
  Application& app() { return harness.app(); }
  bool leftOut(const char* sprite) const { return GetParam() == sprite; }

  // The HUD drawn over a canvas of the backdrop colour.
  void drawHud() {
    SDL_SetRenderDrawColor(app().renderer->get(), static_cast<Uint8>(kBackdrop.r), static_cast<Uint8>(kBackdrop.g),
                           static_cast<Uint8>(kBackdrop.b), 255);
    SDL_RenderClear(app().renderer->get());
    app().renderHud();
  }
  std::vector<Pixel> pixels(const SDL_Rect& r) {
    std::vector<Uint32> raw(static_cast<std::size_t>(r.w * r.h));
    EXPECT_EQ(SDL_RenderReadPixels(app().renderer->get(), &r, SDL_PIXELFORMAT_ARGB8888, raw.data(), r.w * 4), 0);
    std::vector<Pixel> out;
    for (const Uint32 p : raw) out.push_back({static_cast<int>((p >> 16) & 0xff), static_cast<int>((p >> 8) & 0xff),
                                              static_cast<int>(p & 0xff)});
    return out;
  }
  Pixel pixel(int x, int y) { return pixels(SDL_Rect{x, y, 1, 1})[0]; }

  test::AppHarness harness;
};

TEST_P(HudArtTest, TheFrameOpensOnTheViewHoldsTheMapNameAndDressesTheRightColumn) {
  drawHud();
  EXPECT_EQ(app().hud->hudFrameFailed, leftOut("frame.epf"));
  // The game view stays open either way.
  EXPECT_EQ(pixel(534, 300), kBackdrop);
  EXPECT_EQ(pixel(20, 400), kBackdrop);

  const Pixel plainBand{46, 36, 26};
  const Pixel plainColumn{38, 30, 22};
  if (leftOut("frame.epf")) {
    EXPECT_EQ(pixel(4, 300), plainBand);
    EXPECT_EQ(pixel(1160, 450), plainColumn);
    EXPECT_EQ(pixel(445, 15), kBackdrop);  // the name's box reaches into the view
    return;
  }
  EXPECT_NE(pixel(4, 300), plainBand);
  // The map name's whole box lies on the plate: no pixel of the view shows
  // through, and the plate is light behind the black lettering.
  const SDL_Rect name{440, 2, 188, 17};
  int light = 0;
  for (const Pixel& p : pixels(name)) {
    ASSERT_NE(p, kBackdrop);
    light += p.sum() > 540 ? 1 : 0;
  }
  EXPECT_GT(light, name.w * name.h / 2);
  // Below the side panel the right column holds the message pane's
  // parchment, not bare wood.
  for (const SDL_Point at : {SDL_Point{1080, 380}, SDL_Point{1160, 450}, SDL_Point{1240, 570}}) {
    EXPECT_GT(pixel(at.x, at.y).sum(), 540) << at.x << "," << at.y;
  }
  // The chat input line is light too, under its dark text.
  EXPECT_GT(pixel(400, 697).sum(), 540);
}

TEST_P(HudArtTest, GaugesAndTheMenuButtonDrawTheirArtAndFallBackAlone) {
  drawHud();
  EXPECT_EQ(app().hud->barArtFailed, leftOut("bar.epf"));
  EXPECT_EQ(app().hud->stripArtFailed, leftOut("menuvar.epf"));
  // The vita gauge: a lit tube with its art, a flat bar without.
  const SDL_Rect gauge = hudGaugeRect(659, 0.75);
  ASSERT_GT(gauge.w, 8);
  const Pixel top = pixel(gauge.x + gauge.w / 2, gauge.y + 2);
  const Pixel bottom = pixel(gauge.x + gauge.w / 2, gauge.y + gauge.h - 3);
  if (leftOut("bar.epf")) {
    EXPECT_EQ(top, bottom);
  } else {
    EXPECT_GT(top.sum(), bottom.sum());
  }
  // The menu button is there to click either way.
  EXPECT_GT(app().hud->hudStripRects[6].w, 0);
}

TEST_P(HudArtTest, TimerOptionsScrollbarsAndTheFullMapLoadTheirArtAndFallBackAlone) {
  EXPECT_EQ(app().loadTimerGlyphs(), !leftOut("NUMBER.EPF"));

  app().sidePanel->sidePanelTab = 5;
  app().renderSidePanel();
  EXPECT_EQ(app().sidePanel->optionsArtFailed, leftOut("option.epf"));

  SDL_Rect track{}, thumb{};
  app().drawScrollbar(SDL_Rect{100, 100, 15, 200}, 20, 5, 10, track, thumb, 1, 1);
  if (leftOut("slidebg.epf")) {
    EXPECT_EQ(track.w, 0);  // no art: the caller draws its plain scrollbar
  } else {
    EXPECT_EQ(track.w, 15);
    EXPECT_GT(thumb.y, 100);  // row 10 of 15 is past the top
    EXPECT_LT(thumb.y + thumb.h, 300);
  }

  app().minimap->fullMapOpen = true;
  app().renderFullMap();
  EXPECT_EQ(app().minimap->fullMapBackTexture == nullptr, leftOut("mmapback.epf"));
}

INSTANTIATE_TEST_SUITE_P(DemoArchive, HudArtTest,
                         ::testing::Values("", "frame.epf", "bar.epf", "menuvar.epf", "NUMBER.EPF", "option.epf",
                                           "slidebg.epf", "mmapback.epf"),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           if (info.param.empty()) return std::string("Whole");
                           std::string name = "Without_" + info.param;
                           for (char& c : name) {
                             if (c == '.') c = '_';
                           }
                           return name;
                         });

}  // namespace
}  // namespace tavrin::core
