// Where the updater works: its own folder, and list paths resolved in it.
#pragma once

#include <string>

namespace tavrin::updater {

// Folder of the running updater ("." when it cannot be found).
std::string gameFolder();

// The list path (relative, '/'-separated, already accepted by the update
// list) appended to `folder` with one separator between them.
std::string toGamePath(const std::string& folder, const std::string& listPath);

// Creates every missing folder on the way to the file `filePath`. Errors are
// ignored: a folder that could not be made shows up when the file is created.
void createParentDirectories(const std::string& filePath);

// List path of the updater's own program ("Patcher", with the platform's
// executable suffix).
std::string selfListPath();

}  // namespace tavrin::updater
