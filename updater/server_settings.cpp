/*
 * Reads the updater's key=value settings text line by line into an UpdaterSettings that starts
 * from the built-in server, so keys left out keep their defaults. The first bad line stops parsing
 * and returns ok false with a numbered message; values set by earlier lines are kept. A later line
 * with the same key overwrites the earlier value.
 */
#include "updater/server_settings.h"

#include <fstream>
#include <iterator>

#include "config/build_settings.h"
#include "platform/paths.h"

namespace tavrin::updater {

namespace {

// Only spaces and tabs are stripped in front. A trailing carriage return is stripped too, so files
// with CRLF line ends parse.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

UpdaterSettings failed(UpdaterSettings s, std::size_t line, const std::string& what) {
  s.ok = false;
  s.error = "line " + std::to_string(line) + ": " + what;
  return s;
}

}  // namespace

UpdateServer defaultUpdateServer() {
  return UpdateServer{config::kUpdateServerDefaultHost, config::kUpdateServerDefaultPort, {}};
}

bool isValidHostName(std::string_view host) {
  if (host.empty() || host.size() > 253) return false;
  for (const char c : host) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '-' || c == '.';
    if (!ok) return false;
  }
  return host.front() != '.' && host.front() != '-';
}

UpdaterSettings parseUpdaterSettings(std::string_view text, const std::string& folder) {
  UpdaterSettings settings;
  settings.server = defaultUpdateServer();
  std::size_t lineNumber = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    auto end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = trim(text.substr(pos, end - pos));
    // Line numbers count from 1, with blank and comment lines included. A last line without a
    // newline is still read; pos then passes text.size() and the loop ends.
    pos = end + 1;
    ++lineNumber;
    if (line.empty() || line.front() == '#') continue;

    const auto eq = line.find('=');
    if (eq == std::string_view::npos) return failed(settings, lineNumber, "expected key=value");
    const std::string_view key = trim(line.substr(0, eq));
    const std::string_view value = trim(line.substr(eq + 1));
    if (key == "host") {
      if (!isValidHostName(value)) return failed(settings, lineNumber, "host is not a host name");
      settings.server.host = std::string(value);
    } else if (key == "port") {
      unsigned long port = 0;
      // At most five digits keep the sum small. Leading zeros are allowed, so "00443" gives 443,
      // while "0" and "65536" fail the range check.
      if (value.empty() || value.size() > 5) return failed(settings, lineNumber, "port is not 1..65535");
      for (const char c : value) {
        if (c < '0' || c > '9') return failed(settings, lineNumber, "port is not 1..65535");
        port = port * 10 + static_cast<unsigned long>(c - '0');
      }
      if (port < 1 || port > 65535) return failed(settings, lineNumber, "port is not 1..65535");
      settings.server.port = static_cast<std::uint16_t>(port);
    } else if (key == "ca_file") {
      if (value.empty()) return failed(settings, lineNumber, "ca_file is empty");
      // Only a leading '/' marks a path as absolute.
      settings.server.caFile = value.front() == '/' ? std::string(value)
                                                    : platform::joinPath(folder, std::string(value));
    } else {
      return failed(settings, lineNumber, "unknown key '" + std::string(key) + "'");
    }
  }
  return settings;
}

UpdaterSettings loadUpdaterSettings(const std::string& folder) {
  const std::string path = platform::joinPath(folder, config::kUpdaterSettingsFileName);
  std::ifstream in(path, std::ios::binary);
  // A missing or unreadable file gives the defaults with ok still true.
  if (!in) {
    UpdaterSettings settings;
    settings.server = defaultUpdateServer();
    return settings;
  }
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return parseUpdaterSettings(text, folder);
}

}  // namespace tavrin::updater
