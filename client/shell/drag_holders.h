// Who can hold a drag under way: a window by its title, a list's or a
// text's thumb, a text selection, a slider, a grip, the world map's
// picture, an item or a spell carried from the side panel. The table in
// application_drag_motion.cpp gives each holder's functions, which the
// holder's own file defines; the tests go through it too.
#pragma once

#include <SDL.h>

#include <span>

namespace tavrin::core {

class Application;

struct DragHolder {
  const char* what;
  // A drag is under way and its owner (the window open, the page of the
  // side panel shown, the game screen) still shows it.
  bool (Application::*underWay)() const;
  // Where the motion of a drag under way goes.
  bool (Application::*motion)(const SDL_Event&);
  // Ends every drag of the holder, whether under way or left over.
  void (Application::*end)();
};

// In the order the motion asks them when nothing is dragged. Only one drag
// is under way at a time: each begins on a left press and ends with it.
std::span<const DragHolder> dragHolders();

}  // namespace tavrin::core
