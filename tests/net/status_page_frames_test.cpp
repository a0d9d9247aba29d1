// The own status page (0x39) and another player's profile (0x34), fed to the
// dispatcher as whole frames, plain and under a derived key.
#include <gtest/gtest.h>

#include <string>

#include "client/net/game_session.h"
#include "client/net/packet_cipher.h"
#include "client/net/status_page_decoders.h"
#include "tests/net/keyed_frames_test.h"
#include "tests/support/testserver/status_page_frames.h"
#include "tests/support/testserver/world_frames.h"

namespace tavrin::net {
namespace {

using test::LegendPlacement;

// Runs each test once with plain frames and once under a derived key, where
// the frame's trailing bytes are longest.
class StatusPageTest : public KeyedFramesTest {};

// Values chosen so mistakes show: a negative number1, four distinct bytes in number4 so a wrong
// byte order fails, a zeroed legend entry, icon 255 and a tab that must survive in a legend text.
StatusPage samplePage() {
  StatusPage page;
  page.number1 = -2;
  page.number2 = 200;
  page.number3 = 7;
  page.line1 = "Warrior";
  page.line2 = "Guild of the Lake";
  page.line3 = "third";
  page.partnerLine = "Partner: Mira";
  page.flag1 = true;
  page.flag2 = true;
  page.number4 = 0x01020304;
  page.tagText = "Knight";
  page.legend = {{7, 2, "Slew the dragon"}, {0, 0, ""}, {255, 16, "Tab\there"}};
  return page;
}

// The weapon and hair decoration are -1. The sword icon 0xC005 must come back as 5, and the ring
// count 70000 needs more than 16 bits. The legend text with CR LF must come back unchanged.
UserProfile sampleProfile() {
  UserProfile p;
  p.line1 = "Mage";
  p.line2 = "Guild of the Lake";
  p.line3 = "third";
  p.label = "Sir";
  p.name = "Aldo";
  p.gender = 2;
  p.state = 0;
  p.face = 3;
  p.hair = 4;
  p.hairDye = 5;
  p.faceDye = 6;
  p.skinTone = 1;
  p.bodyCode = 0x0102;
  p.bodyDye = 9;
  p.weapon = -1;
  p.weaponDye = 0;
  p.shield = 12;
  p.shieldDye = 13;
  p.helmet = 14;
  p.helmetDye = 15;
  p.faceDeco = 16;
  p.faceDecoDye = 17;
  p.hairDeco = -1;
  p.hairDecoDye = 19;
  p.faceDeco2 = 20;
  p.faceDeco2Dye = 21;
  p.mantle = 22;
  p.mantleDye = 23;
  p.neck = 24;
  p.neckDye = 25;
  p.shoes = 26;
  p.shoesDye = 27;
  p.profileText = "Hello there";
  p.entityId = 0xA1B2C3D4;
  p.flagA = true;
  p.flagB = false;
  ProfileEquipment sword;
  sword.icon = 0xC005;  // sent as is; the client takes 0xC000 off
  sword.colour = 3;
  sword.name = "Sword";
  sword.text = "sharp";
  sword.count = 1;
  ProfileEquipment ring;
  ring.icon = 0x0007;
  ring.name = "Ring";
  ring.count = 70000;
  p.equipment = {sword, ring};
  p.legend = {{7, 2, "Hero"}, {9, 1, "Line\r\nbreak"}};
  return p;
}

// Only icon, colour and text are compared. ASSERT on the size stops the test before indexing past
// a shorter list.
void expectSameLegend(const std::vector<LegendEntry>& got, const std::vector<LegendEntry>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t k = 0; k < want.size(); ++k) {
    EXPECT_EQ(got[k].icon, want[k].icon) << k;
    EXPECT_EQ(got[k].colour, want[k].colour) << k;
    EXPECT_EQ(got[k].text, want[k].text) << k;
  }
}

// The counter rises for every accepted page, even when it is identical to the one already stored.
TEST_P(StatusPageTest, StatusPageStoresEveryFieldAndBumpsItsCounter) {
  const StatusPage want = samplePage();
  feed(test::kStatusPageOpcode, test::statusPageBody(want));
  ASSERT_EQ(session.statusPageCounter, 1);
  const StatusPage& got = session.statusPage;
  EXPECT_TRUE(got.valid);
  EXPECT_EQ(got.number1, -2);
  EXPECT_EQ(got.number2, 200);
  EXPECT_EQ(got.number3, 7);
  EXPECT_EQ(got.line1, want.line1);
  EXPECT_EQ(got.line2, want.line2);
  EXPECT_EQ(got.line3, want.line3);
  EXPECT_EQ(got.partnerLine, want.partnerLine);
  EXPECT_TRUE(got.flag1);
  EXPECT_TRUE(got.flag2);
  EXPECT_EQ(got.number4, 0x01020304u);
  EXPECT_EQ(got.tagText, want.tagText);
  expectSameLegend(got.legend, want.legend);

  // The same page again still counts as news.
  feed(test::kStatusPageOpcode, test::statusPageBody(want));
  EXPECT_EQ(session.statusPageCounter, 2);
}

// In each case the page head is stored, but the legend is dropped. flag2 follows the legend part:
// it is false when the body ends after the tag text, and stays true when a count is present but
// overstated or above 1000.
TEST_P(StatusPageTest, StatusPageWithABrokenLegendPartIsStoredWithoutLegend) {
  StatusPage page = samplePage();
  page.flag2 = true;
  struct Case {
    const char* what;
    Bytes body;
    bool flag2;
  };
  const Case cases[] = {
      {"ends after the tag text", test::statusPageBody(page, false), false},
      {"count overstates the entries", test::statusPageBody(page, true, 4), true},
      {"count above 1000", test::statusPageBody(page, true, 1001), true},
  };
  int counter = 0;
  for (const Case& c : cases) {
    // Seeding an old entry proves that a broken legend clears the stored list instead of leaving
    // it alone.
    session.statusPage.legend = {{1, 1, "old"}};
    feed(test::kStatusPageOpcode, c.body);
    ASSERT_EQ(session.statusPageCounter, ++counter) << c.what;
    EXPECT_TRUE(session.statusPage.valid) << c.what;
    EXPECT_EQ(session.statusPage.tagText, "Knight") << c.what;
    EXPECT_EQ(session.statusPage.flag2, c.flag2) << c.what;
    EXPECT_TRUE(session.statusPage.legend.empty()) << c.what;
  }

  // An empty list with its count present.
  page.legend.clear();
  // A count of zero is a valid legend part, so flag2 stays true.
  feed(test::kStatusPageOpcode, test::statusPageBody(page));
  EXPECT_EQ(session.statusPageCounter, ++counter);
  EXPECT_TRUE(session.statusPage.flag2);
}

// Any body shorter than the head, including an empty one, changes nothing. Since cut never reaches
// full.size(), every stored body lacks part of its legend and stores an empty list. Restoring
// first after each store keeps the next cut's checks against the original page.
TEST_P(StatusPageTest, StatusPageCutAnywhereBeforeItsTagTextEndsChangesNothing) {
  const StatusPage first = samplePage();
  feed(test::kStatusPageOpcode, test::statusPageBody(first));
  ASSERT_EQ(session.statusPageCounter, 1);

  StatusPage other = samplePage();
  other.line1 = "Other";
  other.tagText = "Tag";
  const Bytes headOnly = test::statusPageBody(other, false);
  const Bytes full = test::statusPageBody(other);
  for (std::size_t cut = 0; cut < full.size(); ++cut) {
    const Bytes body(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(cut));
    const int before = session.statusPageCounter;
    feed(test::kStatusPageOpcode, body);
    if (cut < headOnly.size()) {
      EXPECT_EQ(session.statusPageCounter, before) << cut;
      EXPECT_EQ(session.statusPage.line1, first.line1) << cut;
      EXPECT_EQ(session.statusPage.legend.size(), first.legend.size()) << cut;
    } else {
      // The head is whole: stored, with the legend only once all of it is there.
      EXPECT_EQ(session.statusPageCounter, before + 1) << cut;
      EXPECT_EQ(session.statusPage.line1, "Other") << cut;
      EXPECT_TRUE(session.statusPage.legend.empty()) << cut;
      session.statusPage = first;
    }
  }
}

// Every text at 255 bytes, the longest a one-byte length can give, must round-trip whole, even
// under a derived key's trailer.
TEST_P(StatusPageTest, StatusPageTextsAtTheirLengthLimit) {
  StatusPage page = samplePage();
  page.line1 = std::string(255, 'a');
  page.line2 = std::string(255, 'b');
  page.line3 = std::string(255, 'c');
  page.partnerLine = std::string(255, 'd');
  page.tagText = std::string(255, 'e');
  page.legend = {{1, 2, std::string(255, 'f')}};
  feed(test::kStatusPageOpcode, test::statusPageBody(page));
  ASSERT_EQ(session.statusPageCounter, 1);
  EXPECT_EQ(session.statusPage.line1, page.line1);
  EXPECT_EQ(session.statusPage.partnerLine, page.partnerLine);
  EXPECT_EQ(session.statusPage.tagText, page.tagText);
  expectSameLegend(session.statusPage.legend, page.legend);
}

// The Blocks placement yields legendLayout 1. With state 0 the form sprite reads -1. The equipment
// always has 14 entries coded from kProfileEquipmentCodes. Sent items keep their icon minus
// 0xC000, count and texts, and slots sent as 0 read icon -1.
TEST_P(StatusPageTest, ProfileStoresTextsLookEquipmentAndLegend) {
  const UserProfile want = sampleProfile();
  feed(test::kUserProfileOpcode, test::userProfileBody(want, LegendPlacement::Blocks));
  ASSERT_EQ(session.otherProfileCounter, 1);
  const UserProfile& got = session.otherProfile;
  EXPECT_EQ(got.label, "Sir");
  EXPECT_EQ(got.name, "Aldo");
  EXPECT_EQ(got.line1, "Mage");
  EXPECT_EQ(got.line2, "Guild of the Lake");
  EXPECT_EQ(got.line3, "third");
  const int look[] = {got.gender,     got.state,        got.formSprite,   got.face,
                      got.hair,       got.hairDye,      got.faceDye,      got.skinTone,
                      got.bodyCode,   got.bodyDye,      got.weapon,       got.weaponDye,
                      got.shield,     got.shieldDye,    got.helmet,       got.helmetDye,
                      got.faceDeco,   got.faceDecoDye,  got.hairDeco,     got.hairDecoDye,
                      got.faceDeco2,  got.faceDeco2Dye, got.mantle,       got.mantleDye,
                      got.neck,       got.neckDye,      got.shoes,        got.shoesDye};
  const int wantLook[] = {2,  0,  -1, 3,  4,  5,  6,  1,  0x0102, 9,  -1, 0,  12, 13,
                          14, 15, 16, 17, -1, 19, 20, 21, 22,     23, 24, 25, 26, 27};
  // Compared by index so a failure names the field's position in the look list.
  for (std::size_t k = 0; k < std::size(look); ++k) EXPECT_EQ(look[k], wantLook[k]) << k;
  EXPECT_EQ(got.profileText, "Hello there");
  EXPECT_EQ(got.entityId, 0xA1B2C3D4u);
  EXPECT_TRUE(got.flagA);
  EXPECT_FALSE(got.flagB);

  ASSERT_EQ(got.equipment.size(), 14u);
  for (std::size_t k = 0; k < 14; ++k) EXPECT_EQ(got.equipment[k].code, kProfileEquipmentCodes[k]);
  EXPECT_EQ(got.equipment[0].icon, 5);
  EXPECT_EQ(got.equipment[0].colour, 3);
  EXPECT_EQ(got.equipment[0].name, "Sword");
  EXPECT_EQ(got.equipment[0].text, "sharp");
  EXPECT_EQ(got.equipment[0].count, 1u);
  EXPECT_EQ(got.equipment[1].icon, 7);
  EXPECT_EQ(got.equipment[1].count, 70000u);
  EXPECT_EQ(got.equipment[2].icon, -1);  // 0 on the wire: no item

  EXPECT_EQ(got.legendLayout, 1);
  expectSameLegend(got.legend, want.legend);
}

// Each placement maps to a layout: Blocks 1, Fixed 2, Scan 7, none 0. Under Fixed, up to 6 bytes
// after the list still find it, while 7 leave no legend. A list that ends the body counts as whole
// whatever its text lengths.
TEST_P(StatusPageTest, ProfileLegendIsFoundAtEachOfItsPlaces) {
  const UserProfile sample = sampleProfile();
  struct Case {
    const char* what;
    LegendPlacement placement;
    std::size_t tail;
    int layout;
    bool found;
    std::vector<LegendEntry> legend;
  };
  const Case cases[] = {
      {"blocks", LegendPlacement::Blocks, 3, 1, true, sample.legend},
      {"fixed", LegendPlacement::Fixed, 3, 2, true, sample.legend},
      {"scan at distance 4", LegendPlacement::Scan, 3, 7, true, sample.legend},
      {"nowhere", LegendPlacement::None, 3, 0, false, sample.legend},
      {"list ends the body", LegendPlacement::Fixed, 0, 2, true, sample.legend},
      {"six bytes left", LegendPlacement::Fixed, 6, 2, true, sample.legend},
      {"seven bytes left", LegendPlacement::Fixed, 7, 0, false, sample.legend},
      // A list that ends the body is whole however short its texts are.
      {"empty list ends the body", LegendPlacement::Fixed, 0, 2, true, {}},
      {"entry without text ends the body", LegendPlacement::Fixed, 0, 2, true, {{4, 1, ""}}},
      {"one-letter text ends the body", LegendPlacement::Fixed, 0, 2, true, {{4, 1, "A"}}},
      {"texts of one letter each end the body", LegendPlacement::Fixed, 0, 2, true, {{4, 1, ""}, {5, 0, "B"}}},
      {"two-letter text ends the body", LegendPlacement::Fixed, 0, 2, true, {{4, 1, "AB"}}},
      {"text-less entries found by the scan", LegendPlacement::Scan, 0, 7, true, {{4, 1, ""}, {5, 2, ""}}},
  };
  int counter = 0;
  for (const Case& c : cases) {
    UserProfile want = sample;
    want.legend = c.legend;
    // The old entry shows whether a miss clears the list.
    session.otherProfile.legend = {{1, 1, "old"}};
    feed(test::kUserProfileOpcode, test::userProfileBody(want, c.placement, c.tail));
    ASSERT_EQ(session.otherProfileCounter, ++counter) << c.what;
    EXPECT_EQ(session.otherProfile.name, "Aldo") << c.what;
    EXPECT_EQ(session.otherProfile.legendLayout, c.layout) << c.what;
    if (c.found) {
      expectSameLegend(session.otherProfile.legend, want.legend);
    } else {
      EXPECT_TRUE(session.otherProfile.legend.empty()) << c.what;
    }
  }
}

// A candidate with a control or DEL byte in a text, or a count larger than its entries or above
// 1000, is refused. The profile itself is still stored, with layout 0 and no legend.
TEST_P(StatusPageTest, ProfileLegendCandidatesWithImplausibleFieldsAreRejected) {
  UserProfile p = sampleProfile();
  struct Case {
    const char* what;
    std::vector<LegendEntry> legend;
    int count;
  };
  const Case cases[] = {
      {"control byte in a text", {{7, 2, "He\x01ro"}}, -1},
      {"delete byte in a text", {{7, 2, "He\x7Fro"}}, -1},
      {"count overstates the entries", {{7, 2, "Hero"}}, 2},
      {"count above 1000", {{7, 2, "Hero"}}, 1001},
  };
  for (const Case& c : cases) {
    p.legend = c.legend;
    const int before = session.otherProfileCounter;
    // The list ends the body: no padding that a longer count could read as
    // entries.
    feed(test::kUserProfileOpcode, test::userProfileBody(p, LegendPlacement::Fixed, 0, c.count));
    ASSERT_EQ(session.otherProfileCounter, before + 1) << c.what;
    EXPECT_EQ(session.otherProfile.legendLayout, 0) << c.what;
    EXPECT_TRUE(session.otherProfile.legend.empty()) << c.what;
  }

  // An empty list is taken at a fixed place, never by the scan. With padding
  // after it, the first layout reads it there (two empty blocks, then the
  // count from the padding).
  p.legend.clear();
  // With padding after an empty list, layout 1 takes it, reading two empty blocks and then the
  // count from the padding. The scan never takes an empty list, so the Scan feed ends with layout
  // 0.
  feed(test::kUserProfileOpcode, test::userProfileBody(p, LegendPlacement::Fixed));
  EXPECT_EQ(session.otherProfile.legendLayout, 1);
  EXPECT_TRUE(session.otherProfile.legend.empty());
  feed(test::kUserProfileOpcode, test::userProfileBody(p, LegendPlacement::Scan));
  EXPECT_EQ(session.otherProfile.legendLayout, 0);
}

// The form sprite is kept only for states 3 and 4, and state 4's 0x8045 is stored as 0x0045. Any
// other state gives -1. Helmet and dye show only for helmet flag 1, and flags 0 and 2 both leave
// -1.
TEST_P(StatusPageTest, ProfileFormAndHelmetFollowTheirFlags) {
  struct Case {
    int state;
    int form;
    int helmetFlag;
    int wantForm;
    int wantHelmet;
  };
  const Case cases[] = {
      {3, 0x0123, 1, 0x0123, 14},
      {4, 0x0045, 1, 0x0045, 14},  // sent as 0x8045
      {0, 0x0077, 1, -1, 14},
      {0, 0, 2, -1, -1},  // helmet bytes present but not shown
      {0, 0, 0, -1, -1},
  };
  for (const Case& c : cases) {
    UserProfile p = sampleProfile();
    p.state = c.state;
    p.formSprite = c.form;
    feed(test::kUserProfileOpcode,
         test::userProfileBody(p, LegendPlacement::Fixed, 3, -1, c.helmetFlag));
    EXPECT_EQ(session.otherProfile.state, c.state);
    EXPECT_EQ(session.otherProfile.formSprite, c.wantForm) << c.state;
    EXPECT_EQ(session.otherProfile.helmet, c.wantHelmet) << c.helmetFlag;
    EXPECT_EQ(session.otherProfile.helmetDye, c.wantHelmet < 0 ? -1 : 15) << c.helmetFlag;
  }
}

// Bodies up to and including the length of the flag-ending head change nothing, so the counter,
// name and the layout 2 left by the first feed stay. After each accepted body the first profile
// and its layout are restored for the next cut.
TEST_P(StatusPageTest, ProfileCutAnywhereBeforeTheByteAfterItsFlagsChangesNothing) {
  const UserProfile first = sampleProfile();
  feed(test::kUserProfileOpcode, test::userProfileBody(first, LegendPlacement::Fixed));
  ASSERT_EQ(session.otherProfileCounter, 1);

  UserProfile other = sampleProfile();
  other.name = "Bea";
  // Up to flagB: one more byte is needed.
  const Bytes head = test::userProfileBody(other, LegendPlacement::None, 0);
  const Bytes full = test::userProfileBody(other, LegendPlacement::Fixed);
  for (std::size_t cut = 0; cut <= full.size(); ++cut) {
    const Bytes body(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(cut));
    const int before = session.otherProfileCounter;
    feed(test::kUserProfileOpcode, body);
    if (cut <= head.size()) {
      EXPECT_EQ(session.otherProfileCounter, before) << cut;
      EXPECT_EQ(session.otherProfile.name, "Aldo") << cut;
      EXPECT_EQ(session.otherProfile.legendLayout, 2) << cut;
    } else {
      EXPECT_EQ(session.otherProfileCounter, before + 1) << cut;
      EXPECT_EQ(session.otherProfile.name, "Bea") << cut;
      session.otherProfile = first;
      session.otherProfile.legendLayout = 2;
    }
  }
}

// Profile, equipment and legend texts at 255 bytes must round-trip whole under the Blocks
// placement.
TEST_P(StatusPageTest, ProfileTextsAtTheirLengthLimit) {
  UserProfile p = sampleProfile();
  for (std::string* text : {&p.line1, &p.line2, &p.line3, &p.label, &p.name, &p.profileText}) {
    *text = std::string(255, 'x');
  }
  p.equipment[0].name = std::string(255, 'n');
  p.equipment[1].text = std::string(255, 't');
  p.legend = {{1, 2, std::string(255, 'l')}};
  feed(test::kUserProfileOpcode, test::userProfileBody(p, LegendPlacement::Blocks));
  ASSERT_EQ(session.otherProfileCounter, 1);
  EXPECT_EQ(session.otherProfile.name, p.name);
  EXPECT_EQ(session.otherProfile.profileText, p.profileText);
  EXPECT_EQ(session.otherProfile.equipment[0].name, p.equipment[0].name);
  EXPECT_EQ(session.otherProfile.equipment[1].text, p.equipment[1].text);
  EXPECT_EQ(session.otherProfile.legendLayout, 1);
  expectSameLegend(session.otherProfile.legend, p.legend);
}

// Runs each test twice, with plain frames and under a derived key, named through keyedFramesName.
INSTANTIATE_TEST_SUITE_P(Keys, StatusPageTest, ::testing::Bool(), keyedFramesName);

}  // namespace
}  // namespace tavrin::net
