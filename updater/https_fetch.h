// GET requests to the update server.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/https_client.h"
#include "updater/server_settings.h"

namespace tavrin::updater {

inline constexpr const char* kUserAgent = "TavrinKelmoPatcher/1.0";

// Default time-outs of a request (milliseconds).
inline constexpr std::uint32_t kResolveTimeoutMs = 15000;
inline constexpr std::uint32_t kConnectTimeoutMs = 15000;
inline constexpr std::uint32_t kReceiveTimeoutMs = 30000;

// The request httpsGet makes: `path` on the server, a body of at most
// maxBytes + 1024 bytes (no cap without maxBytes), progress shown with
// statusText when it is not empty and maxBytes is above 0. timeoutMs 0 means
// the default time-outs; any other value replaces each of them.
platform::HttpsGetRequest makeRequest(const UpdateServer& server, const std::string& path,
                                      const std::string& statusText,
                                      std::optional<std::uint64_t> maxBytes, std::uint32_t timeoutMs);

// One GET of `path` (already encoded) from the update server. True when the
// status was 200 and the body was read to its end within the cap.
bool httpsGet(const UpdateServer& server, const std::string& path, std::vector<std::uint8_t>& body,
              const std::string& statusText, std::optional<std::uint64_t> maxBytes,
              std::uint32_t timeoutMs);

// Percent-encodes a list path for a request: letters, digits and -._~/ stay,
// every other byte becomes %XX (upper-case hex).
std::string urlEncode(std::string_view listPath);

}  // namespace tavrin::updater
