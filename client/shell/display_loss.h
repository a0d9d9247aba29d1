// The display going away under the running client: the X server ended or
// the connection to it broke. Xlib reports that through its I/O error
// handler, which must not return (Xlib ends the process when it does), and
// nothing can be drawn on or read from that display again. The watch saves
// what the player would lose and ends the process at once with
// config::kDisplayLostExitCode: a lost display never leaves the client
// running without one.
#pragma once

#include <functional>

namespace tavrin::core {

// Watches the display of SDL's X11 video driver, once SDL's video is up;
// true when watching (other drivers: false, nothing to watch). `save` runs
// once, on the thread that met the loss, before the process ends; it must
// not use the display. A second call replaces `save`.
bool watchDisplayLoss(std::function<void()> save);
// Ends the watch: a later loss ends the process as Xlib does by default.
void stopWatchingDisplayLoss();

}  // namespace tavrin::core
