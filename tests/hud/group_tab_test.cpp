// The group page: gauge percentages of large values and the frame each
// shows, the row order and name colours, the red gauge shades, the head
// crop, and in a started client the rows, the scrollbar and the wheel of a
// compact page, the gauge frame drawn for a member, and the text page when
// the art cannot be made.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/hud/group_rows.h"
#include "client/hud/group_tab_state.h"
#include "client/hud/side_panel.h"
#include "client/hud/side_panel_state.h"
#include "client/net/game_session.h"
#include "client/render/renderer.h"
#include "client/render/texture_cache.h"
#include "tests/support/client/app_harness.h"
#include "tests/support/client/in_game_app.h"

namespace tavrin::core {
namespace {

net::GroupMember member(std::uint32_t id, const std::string& name, bool marked = false) {
  net::GroupMember m;
  m.id = id;
  m.name = name;
  m.highlighted = marked;
  return m;
}

TEST(GroupRows, GaugePercentOfLargeValuesAndItsFrame) {
  struct Case {
    std::uint32_t current, maximum;
    int percent, frame;
  };
  const Case cases[] = {
      {0, 0, 0, 0},
      {5, 0, 0, 0},
      {1, 1000, 1, 0},
      {999, 1000, 99, 35},
      {1500, 1000, 100, 36},
      {1, 4294967295u, 1, 0},
      // current x 100 passes 32 bits: 93 %, not a wrapped value.
      {4000000000u, 4294967295u, 93, 33},
      {4294967294u, 4294967295u, 99, 35},
      {50, 100, 50, 18},
  };
  for (const Case& c : cases) {
    const int percent = groupGaugePercent(c.current, c.maximum);
    EXPECT_EQ(percent, c.percent) << c.current << "/" << c.maximum;
    EXPECT_EQ(groupGaugeFrame(percent), c.frame) << c.current << "/" << c.maximum;
  }
}

TEST(GroupRows, MarkedMembersFirstAndNamesColouredByRole) {
  const std::vector<net::GroupMember> members{member(1, "Ana"), member(2, "Bo", true), member(3, "Cy"),
                                              member(4, "Di", true)};
  EXPECT_EQ(groupRowOrder(members), (std::vector<std::size_t>{1, 3, 0, 2}));

  struct Case {
    net::GroupMember m;
    std::uint32_t ownId;
    Color colour;
  };
  const Case cases[] = {
      {member(7, "Me"), 7, kGroupOwnColour},
      {member(7, "Me", true), 7, kGroupMarkedColour},  // marked wins over own
      {member(8, "Other"), 7, kGroupMemberColour},
      {member(0, "Unknown"), 0, kGroupMemberColour},  // an unknown own id matches nobody
      {member(9, "Lead", true), 7, kGroupMarkedColour},
  };
  for (const Case& c : cases) EXPECT_EQ(groupNameColour(c.m, c.ownId), c.colour) << c.m.name;
}

TEST(GroupRows, RedGaugeReplacesOnlyVisibleBlueShades) {
  std::vector<std::uint8_t> px{
      31,  116, 186, 255,  // darkest blue
      166, 255, 255, 10,   // lightest blue, faint
      88,  175, 215, 0,    // blue but invisible: kept
      88,  175, 216, 255,  // not one of the shades: kept
  };
  recolourGaugeRed(px);
  EXPECT_EQ(px, (std::vector<std::uint8_t>{75, 27, 11, 255, 235, 120, 151, 10, 88, 175, 215, 0, 88, 175, 216, 255}));
}

TEST(GroupRows, PortraitCropTakesTheHeadAroundTheAnchor) {
  struct Case {
    int w, h, ax, ay;
    SDL_Rect crop;
  };
  const Case cases[] = {
      {60, 100, 30, 90, {15, 14, 30, 29}},   // rows ay-76..ay-47, columns ax-15..ax+15
      {60, 100, 30, 50, {15, 0, 30, 40}},    // too few rows left: the top 40 %
      {60, 100, 30, 50 + 5, {15, 0, 30, 8}}, // 8 rows are enough
      {60, 100, 5, 90, {0, 14, 20, 29}},     // left end clamped
      {60, 100, 200, 90, {45, 14, 15, 29}},  // anchor clamped to the width
      {1, 2, -9, -9, {0, 0, 1, 1}},
  };
  for (const Case& c : cases) {
    const SDL_Rect r = groupPortraitCrop(c.w, c.h, c.ax, c.ay);
    EXPECT_TRUE(r.x == c.crop.x && r.y == c.crop.y && r.w == c.crop.w && r.h == c.crop.h)
        << c.ax << "," << c.ay << " -> " << r.x << "," << r.y << "," << r.w << "," << r.h;
  }
}

class GroupTabApp : public test::InGameApp {
 protected:
  void SetUp() override {
    InGameApp::SetUp();
    app().sidePanel->sidePanelTab = 3;
  }

  Texture* solid(const std::string& name, int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w * h * 4));
    for (std::size_t i = 0; i < px.size(); i += 4) {
      px[i] = r;
      px[i + 1] = g;
      px[i + 2] = b;
      px[i + 3] = 255;
    }
    return &app().textures->create(name, w, h, px);
  }

  // Plain page art, and gauge frames whose green value is the frame number.
  void giveArt() {
    app().groupTab->groupPanelArt = solid("grouppanel", 192, 287, 90, 70, 50);
    for (int n = 0; n <= 36; ++n) {
      app().groupTab->groupManaGauge[static_cast<std::size_t>(n)] = solid("gaugeb" + std::to_string(n), 43, 11, 0, n, 200);
      app().groupTab->groupVitaGauge[static_cast<std::size_t>(n)] = solid("gauger" + std::to_string(n), 43, 11, 200, n, 0);
    }
    app().sidePanel->groupArtFailed = false;
  }

  Uint32 pixelAt(int x, int y) {
    Uint32 p = 0;
    const SDL_Rect r{x, y, 1, 1};
    SDL_RenderReadPixels(app().renderer->get(), &r, SDL_PIXELFORMAT_ARGB8888, &p, 4);
    return p;
  }

  void draw() {
    app().renderer->clear();
    app().renderSidePanel();
  }

};

TEST_F(GroupTabApp, SevenMembersShowSixRowsAScrollbarAndScrollByOnePerNotch) {
  giveArt();
  for (std::uint32_t i = 1; i <= 7; ++i) app().session->groupMembers.push_back(member(i, "M" + std::to_string(i)));
  draw();
  EXPECT_EQ(app().groupTab->groupVisibleRows, 6);
  EXPECT_GT(app().groupTab->groupTrackRect.h, 22);
  EXPECT_GT(app().groupTab->groupThumbRect.h, 0);
  EXPECT_EQ(app().sidePanel->panelPageRect.h, 269);

  app().mouseX = 1150;
  app().mouseY = 200;
  EXPECT_TRUE(app().handleGroupTabMouse(test::mouseWheelEvent(-1)));
  EXPECT_EQ(app().groupTab->groupScroll, 1);
  EXPECT_TRUE(app().handleGroupTabMouse(test::mouseWheelEvent(-1)));
  EXPECT_EQ(app().groupTab->groupScroll, 1);  // the last member is already in view
  EXPECT_TRUE(app().handleGroupTabMouse(test::mouseWheelEvent(3)));
  EXPECT_EQ(app().groupTab->groupScroll, 0);
  // Outside the page the wheel is not taken.
  app().mouseX = 500;
  EXPECT_FALSE(app().handleGroupTabMouse(test::mouseWheelEvent(-1)));

  // Expanded: twelve rows fit, no scrollbar for seven.
  const SDL_Rect toggle = app().groupTab->groupToggleRect;
  ASSERT_GT(toggle.w, 0);
  EXPECT_TRUE(app().handleGroupTabMouse(test::mouseDownEvent(toggle.x + 1, toggle.y + 1)));
  EXPECT_TRUE(app().groupTab->groupExpanded);
  draw();
  EXPECT_EQ(app().groupTab->groupVisibleRows, 12);
  EXPECT_EQ(app().groupTab->groupTrackRect.w, 0);
  EXPECT_EQ(app().sidePanel->panelPageRect.h, 529);
}

TEST_F(GroupTabApp, GaugesShowTheFrameOfTheirPercent) {
  giveArt();
  net::GroupMember m = member(1, "Ana");
  m.maxVita = 1000;
  m.vita = 999;  // 99 % -> frame 35
  m.maxMana = 4294967295u;
  m.mana = 4000000000u;  // 93 % -> frame 33
  app().session->groupMembers = {m};
  draw();
  // First row: top Y(10) = 84, x 1077; vita gauge at x + 66, mana at x + 116,
  // 22 below the top. The gauge's corner shows the frame's colour.
  const int top = 75 + 9;
  const Uint32 vita = pixelAt(1077 + 66 + 1, top + 22 + 1);
  const Uint32 mana = pixelAt(1077 + 116 + 1, top + 22 + 1);
  EXPECT_EQ(vita & 0xffffffu, 0xc82300u) << std::hex << vita;  // (200, 35, 0)
  EXPECT_EQ(mana & 0xffffffu, 0x0021c8u) << std::hex << mana;  // (0, 33, 200)
}

TEST_F(GroupTabApp, MissingArtShowsTheTextPage) {
  app().session->groupMembers = {member(1, "Ana")};
  draw();
  EXPECT_TRUE(app().sidePanel->groupArtFailed);
  EXPECT_EQ(app().groupTab->groupPanelArt, nullptr);
  EXPECT_EQ(app().groupTab->groupToggleRect.w, 0);
  EXPECT_FALSE(app().sidePanel->panelTextTextures.empty());
}

}  // namespace
}  // namespace tavrin::core
