// The own status page (0x39) and another player's profile (0x34). The first
// byte picks the decoder (even: status page, odd: profile); the rest is the
// frame body, read as a frame whose five head bytes come first and whose
// trailing bytes are already cut off, as the dispatcher hands it over.
#include <cstdint>
#include <vector>

#include "client/net/status_page_decoders.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/support/testserver/status_page_frames.h"

namespace tavrin::fuzz {

namespace {

// Accepts text with no DEL and no byte below 0x20 other than tab, LF and CR; an empty text passes.
// The seeds' "Tab\there" and "Line\r\nbreak" use exactly the allowed bytes.
bool plainLegendText(const std::string& text) {
  for (const char ch : text) {
    const auto b = static_cast<std::uint8_t>(ch);
    if (b == 0x7F || (b < 0x20 && b != 0x09 && b != 0x0A && b != 0x0D)) return false;
  }
  return true;
}

void fuzzStatus(const std::vector<std::uint8_t>& frame) {
  net::StatusPage page;
  // A sentinel: a refusal must leave both it and valid untouched, so a decoder that writes into
  // the record before failing is caught.
  page.line1 = "kept";
  if (!net::decodeStatusPage(frame.data(), frame.size(), page)) {
    fuzzCheck(!page.valid && page.line1 == "kept", "a refused status page changed the record");
    return;
  }
  fuzzCheck(page.valid, "a decoded status page is not marked valid");
  fuzzCheck(page.legend.size() <= net::kMaxLegendEntries, "a status page kept more than 1000 marks");
  fuzzCheck(page.number1 >= -128 && page.number1 <= 127, "number1 is not a signed byte");
  // Every text byte must come from a frame byte, so the summed lengths of all texts, legend texts
  // included, may never exceed the frame size.
  std::uint64_t sum = page.line1.size() + page.line2.size() + page.line3.size() +
                      page.partnerLine.size() + page.tagText.size();
  for (const net::LegendEntry& entry : page.legend) sum += entry.text.size();
  fuzzCheck(sum <= frame.size(), "a status page holds more text than its frame");
}

void fuzzProfile(const std::vector<std::uint8_t>& frame) {
  net::UserProfile profile;
  profile.name = "kept";
  if (!net::decodeUserProfile(frame.data(), frame.size(), profile)) {
    fuzzCheck(profile.name == "kept" && profile.equipment.empty(), "a refused profile changed the record");
    return;
  }
  // A decoded profile always has fourteen equipment records, each carrying the code at the same
  // index of kProfileEquipmentCodes.
  fuzzCheck(profile.equipment.size() == 14, "a profile without fourteen equipment records");
  for (std::size_t k = 0; k < profile.equipment.size(); ++k) {
    fuzzCheck(profile.equipment[k].code == net::kProfileEquipmentCodes[k], "an equipment record has another code");
    // Icons must be -1 or below 0xC000. The seed's sword icon of 0xC005 exercises a value at or
    // above that base.
    fuzzCheck(profile.equipment[k].icon >= -1 && profile.equipment[k].icon < 0xC000, "an icon kept its range base");
  }
  // Layout 0 allows no legend and layout 3 or above requires one; layouts 1 and 2 may go either
  // way.
  if (profile.legendLayout == 0) fuzzCheck(profile.legend.empty(), "a legend was kept without a layout");
  if (profile.legendLayout >= 3) fuzzCheck(!profile.legend.empty(), "the scan took an empty legend");
  fuzzCheck(profile.legend.size() <= net::kMaxLegendEntries, "a profile kept more than 1000 marks");
  for (const net::LegendEntry& entry : profile.legend) {
    fuzzCheck(plainLegendText(entry.text), "a legend text holds a control byte");
  }
  // A helmet of -1 must come with a dye of -1.
  if (profile.helmet == -1) fuzzCheck(profile.helmetDye == -1, "a helmet dye without a helmet");
}

}  // namespace

int fuzzStatusPage(const std::uint8_t* data, std::size_t size) {
  // An empty input has no selector byte, so nothing is decoded.
  if (size == 0) return 0;
  const bool profile = data[0] % 2 == 1;
  // An exact-size copy, so any read past the body's end is caught.
  std::vector<std::uint8_t> frame{0xAA, 0, 0, profile ? test::kUserProfileOpcode : test::kStatusPageOpcode, 0};
  frame.insert(frame.end(), data + 1, data + size);
  frame.shrink_to_fit();
  if (profile) {
    fuzzProfile(frame);
  } else {
    fuzzStatus(frame);
  }
  return 0;
}

FuzzSeeds statusPageSeeds() {
  FuzzSeeds seeds;
  // Prefixes each body with its selector byte: 0 runs the status page decoder, 1 the profile
  // decoder.
  auto add = [&](std::uint8_t mode, const std::vector<std::uint8_t>& body) {
    std::vector<std::uint8_t> seed{mode};
    seed.insert(seed.end(), body.begin(), body.end());
    seeds.push_back(std::move(seed));
  };
  net::StatusPage page;
  page.number1 = -3;
  page.line1 = "Warrior";
  page.partnerLine = "Partner: Mira";
  page.tagText = "Knight";
  page.flag2 = true;
  page.legend = {{7, 2, "Slew the dragon"}, {1, 0, "Tab\there"}};
  // One page through statusPageBody, first with its default options and then with two other option
  // sets.
  add(0, test::statusPageBody(page));
  add(0, test::statusPageBody(page, false));
  add(0, test::statusPageBody(page, true, 3));

  net::UserProfile profile;
  profile.name = "Aldo";
  profile.label = "Sir";
  profile.state = 4;
  profile.formSprite = 12;
  profile.helmet = 3;
  profile.helmetDye = 1;
  net::ProfileEquipment sword;
  // An icon above 0xC000, so the decoded icon has to come back below that value.
  sword.icon = 0xC005;
  sword.name = "Sword";
  sword.count = 1;
  profile.equipment = {sword};
  profile.profileText = "Hello";
  profile.legend = {{7, 2, "Hero"}, {9, 1, "Line\r\nbreak"}};
  // The same profile with its legend in each of the four placements the body writer offers.
  add(1, test::userProfileBody(profile, test::LegendPlacement::Blocks));
  add(1, test::userProfileBody(profile, test::LegendPlacement::Fixed, 9));
  add(1, test::userProfileBody(profile, test::LegendPlacement::Scan));
  add(1, test::userProfileBody(profile, test::LegendPlacement::None, 1));
  // Lists that end the body, with texts shorter than two bytes in all.
  for (const std::vector<net::LegendEntry>& legend :
       {std::vector<net::LegendEntry>{}, std::vector<net::LegendEntry>{{4, 1, ""}},
        std::vector<net::LegendEntry>{{4, 1, "A"}, {5, 0, ""}}}) {
    // Each short legend is written at the body's end under both the fixed and the scanned
    // placement.
    profile.legend = legend;
    add(1, test::userProfileBody(profile, test::LegendPlacement::Fixed, 0));
    add(1, test::userProfileBody(profile, test::LegendPlacement::Scan, 0));
  }
  return seeds;
}

}  // namespace tavrin::fuzz
