// The updater program: swap in a waiting new copy, show the progress window,
// run the worker, start the client when the work allows it.
#pragma once

namespace tavrin::updater {

// The program body; always returns 0.
int patcherMain();

}  // namespace tavrin::updater
