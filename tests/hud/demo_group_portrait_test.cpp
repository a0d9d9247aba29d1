// The group page's portraits over the installed demo data: the head crop
// the page takes of each member's figure shows the member's face (skin and
// eyes), not only the top of the hair.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/hud/group_rows.h"
#include "client/hud/side_panel_state.h"
#include "client/net/game_session.h"
#include "client/render/renderer.h"
#include "client/shell/application.h"
#include "tests/support/client/app_harness.h"
#include "tests/support/demo/demo_characters.h"
#include "tests/support/demo/demo_data.h"

namespace tavrin::core {
namespace {

struct Colour {
  int r = 0, g = 0, b = 0;
  bool operator==(const Colour&) const = default;
};

Colour colourOf(const test::PaletteColor& c) { return {c.r, c.g, c.b}; }

TEST(DemoGroupPortrait, EachMemberPortraitShowsAFace) {
  test::AppHarness harness;
  test::demo::installDemoData(harness.root());
  Application& app = harness.start();
  app.screenState = kScreenInGame;
  if (!app.session) app.session = std::make_unique<net::GameSession>();

  // Members with each kind of face (round eyes, heavy brows, bearded) and
  // each hair style, natural and dyed.
  struct Look {
    int face, hair, hairDye;
  };
  const Look looks[] = {
      {200 + test::demo::parts::kRoundEyes, test::demo::parts::kShortHair, -1},
      {200 + test::demo::parts::kBrowedFace, test::demo::parts::kLongHair, 9},
      {200 + test::demo::parts::kBeardedFace, test::demo::parts::kSpikyHair, 20},
      {200 + test::demo::parts::kRoundEyes + 2, test::demo::parts::kPonytail, 3},
  };
  std::uint32_t id = 1;
  for (const Look& l : looks) {
    net::GroupMember m;
    m.id = id++;
    m.name = "Member" + std::to_string(m.id);
    m.vita = m.maxVita = m.mana = m.maxMana = 100;
    m.face = l.face;
    m.hair = l.hair;
    m.hairDye = l.hairDye;
    app.session->groupMembers.push_back(m);
  }
  app.sidePanel->sidePanelTab = 3;
  for (int i = 0; i < 2; ++i) {
    app.update(1.0 / 60.0);
    app.renderer->clear();
    app.renderGame();
  }

  // The colours of the skin (the bodies' skin ramp, which the face palette
  // shares) and of the eyes' whites and pupils.
  const test::PaletteSpec skinPalette = test::demo::demoFacePalette();
  const test::PaletteSpec eyePalette = test::demo::demoSwatchRampPalette(test::demo::kFaceRamp);
  std::vector<Colour> skin;
  for (int i = 32; i < 40; ++i) skin.push_back(colourOf(skinPalette.colors[static_cast<std::size_t>(i)]));
  const Colour eyeWhite = colourOf(eyePalette.colors[2]);
  const Colour pupil = colourOf(eyePalette.colors[3]);

  for (int r = 0; r < static_cast<int>(std::size(looks)); ++r) {
    SCOPED_TRACE(testing::Message() << "row " << r);
    const SDL_Rect box = groupPortraitBox(groupRowRect(r));
    std::vector<Uint32> px(static_cast<std::size_t>(box.w * box.h));
    ASSERT_EQ(SDL_RenderReadPixels(app.renderer->get(), &box, SDL_PIXELFORMAT_ARGB8888, px.data(), box.w * 4), 0);
    int skinPixels = 0, eyePixels = 0, eyeTop = box.h, eyeBottom = -1;
    for (int y = 0; y < box.h; ++y) {
      for (int x = 0; x < box.w; ++x) {
        const Uint32 p = px[static_cast<std::size_t>(y * box.w + x)];
        const Colour c{static_cast<int>((p >> 16) & 0xff), static_cast<int>((p >> 8) & 0xff),
                       static_cast<int>(p & 0xff)};
        for (const Colour& s : skin) skinPixels += c == s ? 1 : 0;
        if (c == eyeWhite || c == pupil) {
          ++eyePixels;
          eyeTop = std::min(eyeTop, y);
          eyeBottom = std::max(eyeBottom, y);
        }
      }
    }
    // Skin over a good part of the box (less under a beard), and two eyes
    // between its top and its lower third.
    EXPECT_GE(skinPixels, box.w * box.h / 16) << "skin pixels";
    EXPECT_GE(eyePixels, 4) << "eye pixels";
    EXPECT_GT(eyeTop, box.h / 6);
    EXPECT_LT(eyeBottom, box.h * 2 / 3);
  }
}

}  // namespace
}  // namespace tavrin::core
