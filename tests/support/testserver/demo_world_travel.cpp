/*
 * Parses the worldmap, place and signpost statements of the demo world file into a DemoTravel, and
 * checks after the last line that these statements fit together. readTravelStatement returns
 * NotOne for any other first word and gets key=value pairs from demoKeyValues and ranges from
 * demoNumber. The pieces only meet in finishTravel, so places, signposts and the worldmap line may
 * come in any order in the file.
 */
#include "tests/support/testserver/demo_world_travel.h"

#include <algorithm>

#include "tests/support/testserver/demo_world_words.h"

namespace tavrin::test {

TravelStatement readTravelStatement(const std::vector<std::string>& words, DemoTravel& travel, std::string& error) {
  const std::string& what = words[0];
  if (what != "worldmap" && what != "place" && what != "signpost") return TravelStatement::NotOne;
  std::vector<std::pair<std::string, std::string>> values;
  if (!demoKeyValues(words, values, error)) return TravelStatement::Failed;
  const auto bad = [&](const std::string& key) {
    error = "bad value for '" + key + "'";
    return TravelStatement::Failed;
  };
  if (what == "worldmap") {
    // A second worldmap line fails even when it names the same key.
    if (!travel.worldMapName.empty()) {
      error = "worldmap given twice";
      return TravelStatement::Failed;
    }
    // Every key on the line must be name. If name is given twice, the later value replaces the
    // earlier one.
    for (const auto& [key, value] : values) {
      // The picture key is 1..32 bytes, as the world map record holds it.
      if (key != "name" || value.empty() || value.size() > 32) return bad(key);
      travel.worldMapName = value;
    }
    // This is reached only when the line has no keys at all.
    if (travel.worldMapName.empty()) {
      error = "worldmap needs a name";
      return TravelStatement::Failed;
    }
    return TravelStatement::Read;
  }
  long long n = 0;
  if (what == "place") {
    // haveX and haveY tell a missing coordinate apart from a given 0, since 0 is a valid point on
    // the picture.
    DemoPlace place;
    bool haveX = false;
    bool haveY = false;
    for (const auto& [key, value] : values) {
      // A place name is 1..64 bytes, and both coordinates are 0..65535.
      if (key == "name" && !value.empty() && value.size() <= 64) {
        place.name = value;
      } else if (key == "x" && demoNumber(value, 0, 65535, n)) {
        place.x = static_cast<int>(n);
        haveX = true;
      } else if (key == "y" && demoNumber(value, 0, 65535, n)) {
        place.y = static_cast<int>(n);
        haveY = true;
      } else if (key == "map" && !value.empty()) {
        place.map = value;
      } else {
        return bad(key);
      }
    }
    if (place.name.empty() || !haveX || !haveY || place.map.empty()) {
      error = "place needs name, x, y and map";
      return TravelStatement::Failed;
    }
    travel.places.push_back(place);
    return TravelStatement::Read;
  }
  DemoSignpost sign;
  // These defaults are set before the keys are read, so a given name or sprite replaces them.
  sign.entity.kind = 2;
  sign.entity.sprite = 65535;  // unless given, no monster: drawn as nothing, found only by its cell
  sign.entity.name = "Signpost";
  bool haveId = false;
  bool haveX = false;
  bool haveY = false;
  for (const auto& [key, value] : values) {
    // The id is 1..0xFFFFFFFF. haveId is still needed because a missing id and a rejected one
    // would otherwise look the same after the loop.
    if (key == "id" && demoNumber(value, 1, 0xFFFFFFFFll, n)) {
      sign.entity.id = static_cast<std::uint32_t>(n);
      haveId = true;
    } else if (key == "x" && demoNumber(value, 0, 65535, n)) {
      sign.entity.x = static_cast<int>(n);
      haveX = true;
    } else if (key == "y" && demoNumber(value, 0, 65535, n)) {
      sign.entity.y = static_cast<int>(n);
      haveY = true;
    } else if (key == "name" && !value.empty()) {
      sign.entity.name = value;
    } else if (key == "sprite" && demoNumber(value, 0, 65535, n)) {
      sign.entity.sprite = static_cast<int>(n);
    } else if (key == "map" && !value.empty()) {
      sign.map = value;
    } else {
      return bad(key);
    }
  }
  // map is optional; without it the signpost stands on the world's own map.
  if (!haveId || !haveX || !haveY) {
    error = "signpost needs id, x and y";
    return TravelStatement::Failed;
  }
  travel.signposts.push_back(sign);
  return TravelStatement::Read;
}

bool finishTravel(const DemoTravel& travel, std::string& error) {
  // Having no worldmap is valid only when there are also no places and no signposts.
  if (travel.worldMapName.empty()) {
    if (!travel.places.empty() || !travel.signposts.empty()) {
      error = "places and signposts need a worldmap";
      return false;
    }
    return true;
  }
  if (travel.places.empty()) {
    error = "the worldmap has no place";
    return false;
  }
  // Exactly 255 places still pass; the 256th fails.
  if (travel.places.size() > 255) {
    error = "the worldmap has more than 255 places";
    return false;
  }
  for (const DemoSignpost& sign : travel.signposts) {
    // A signpost without map needs no check. One with map must equal some place's map string byte
    // for byte, so cave.txt and ./cave.txt count as different maps.
    if (sign.map.empty()) continue;
    const bool known = std::any_of(travel.places.begin(), travel.places.end(),
                                   [&](const DemoPlace& p) { return p.map == sign.map; });
    if (!known) {
      error = "signpost " + std::to_string(sign.entity.id) + " stands on '" + sign.map + "', no place's map";
      return false;
    }
  }
  return true;
}

}  // namespace tavrin::test
