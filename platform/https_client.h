// One HTTPS GET request through libcurl: status 200 only, certificate and
// host-name checks always on, redirects only to https, a cap on the body and
// time-outs on connecting and on silence (never on the whole transfer, so a
// large download is not cut off while it is moving).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tavrin::platform {

struct HttpsGetRequest {
  std::string url;                      // must begin with "https://"
  std::string caFile;                   // PEM bundle to trust; empty: the system's
  std::string userAgent;
  std::uint32_t connectTimeoutMs = 15000;  // name resolution, TCP and TLS set-up
  std::uint32_t idleTimeoutMs = 30000;     // longest silence once connected
  std::optional<std::uint64_t> maxBodyBytes;  // none: no cap
  int maxRedirects = 10;
  // Called after each piece of the body with the bytes received so far.
  std::function<void(std::uint64_t)> onProgress;
  // The time source of the silence rule; empty: the steady clock.
  std::function<std::chrono::steady_clock::time_point()> clock;
};

enum class HttpsFailure {
  None,
  Setup,      // bad URL or the library could not be set up
  Transfer,   // no connection, TLS or certificate failure, broken transfer
  Redirect,   // redirected to something other than https, or too often
  Status,     // final status other than 200
  TooLarge,   // body over maxBodyBytes
  TimedOut,   // connecting or silence took too long
};

struct HttpsGetResult {
  bool ok = false;
  long status = 0;             // final HTTP status, 0 when none was read
  HttpsFailure failure = HttpsFailure::Setup;
  std::string detail;          // libcurl's words, for diagnostics
};

// Performs the request; `body` is emptied first and then holds what was
// received (part of it after a failure).
HttpsGetResult httpsGetUrl(const HttpsGetRequest& request, std::vector<std::uint8_t>& body);

}  // namespace tavrin::platform
