// Pictures of the title screen's two other forms in the demo installation:
// the new character screen (its 1024x768 screen, the lit totem and gender
// cells, the hair strips of both genders and the face strip) and the change
// password dialog, drawn by code with the field slots, cells and buttons
// where the forms' click areas expect them.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tavrin::test::demo {

// (relative path, PNG bytes) of each picture, in writing order:
// assets/ui/create_screen.png, create_totems.png, create_gender.png,
// create_hair_male.png, create_hair_female.png, create_face.png,
// dialog_changepass.png.
std::vector<std::pair<std::string, std::vector<std::uint8_t>>> demoLoginDialogPictures();

}  // namespace tavrin::test::demo
