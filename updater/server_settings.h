// The update server of an installation, read from the updater's settings
// file beside it (config::kUpdaterSettingsFileName):
//
//   # comment
//   host=updates.example.org     host name or IPv4 address
//   port=443                     optional, 1..65535
//   ca_file=certs/ca.pem         optional PEM file of the certificate
//                                authorities to trust instead of the system's
//                                (relative paths are taken from the game folder)
//
// Blank lines and lines starting with '#' are skipped; spaces around keys and
// values are ignored. Without the file the built-in defaults apply.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tavrin::updater {

struct UpdateServer {
  std::string host;
  std::uint16_t port = 443;
  std::string caFile;  // empty: the system's trusted authorities
};

struct UpdaterSettings {
  UpdateServer server;
  bool ok = true;
  std::string error;  // what was wrong, when !ok
};

// The built-in server (config::kUpdateServerDefault*).
UpdateServer defaultUpdateServer();

// Parses the settings text; relative CA paths are resolved against `folder`.
UpdaterSettings parseUpdaterSettings(std::string_view text, const std::string& folder);

// Reads the settings file of the installation in `folder`; a missing file
// gives the defaults.
UpdaterSettings loadUpdaterSettings(const std::string& folder);

// Letters, digits, '-' and '.', 1 to 253 bytes: nothing that could change
// what a URL built from it means.
bool isValidHostName(std::string_view host);

}  // namespace tavrin::updater
