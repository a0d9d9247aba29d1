/*
 * Builds HTTPS GET requests for the update server and runs them through the platform client.
 * makeRequest fills in the URL, time-outs, body cap and progress callback. httpsGet turns away a
 * bad host name before any connection is made. urlEncode prepares list paths for the path part of
 * the URL.
 */
#include "updater/https_fetch.h"

#include <algorithm>

#include "updater/patcher_status.h"

namespace tavrin::updater {

platform::HttpsGetRequest makeRequest(const UpdateServer& server, const std::string& path,
                                      const std::string& statusText,
                                      std::optional<std::uint64_t> maxBytes, std::uint32_t timeoutMs) {
  platform::HttpsGetRequest request;
  request.url = "https://" + server.host;
  // The port is written only when it is not 443: port 8443 adds ":8443" after the host, and 443
  // adds nothing.
  if (server.port != 443) request.url += ":" + std::to_string(server.port);
  request.url += path;
  request.caFile = server.caFile;
  request.userAgent = kUserAgent;
  // Resolving and connecting run one after the other; both fall under the
  // connect time-out here, the receive time-out bounds each silence.
  request.connectTimeoutMs = timeoutMs ? static_cast<std::uint32_t>(std::min<std::uint64_t>(2ull * timeoutMs, UINT32_MAX))
                                       : kResolveTimeoutMs + kConnectTimeoutMs;
  // With timeoutMs 5000, the connect limit above is 10000 and each silence may last 5000. With 0,
  // both are 30000.
  request.idleTimeoutMs = timeoutMs ? timeoutMs : kReceiveTimeoutMs;
  if (maxBytes) {
    const std::uint64_t expected = *maxBytes;
    // The cap is the expected size plus 1024 bytes. Near UINT64_MAX it saturates instead of
    // wrapping.
    request.maxBodyBytes = expected > UINT64_MAX - 1024 ? UINT64_MAX : expected + 1024;
    if (!statusText.empty() && expected > 0) {
      // The lambda copies statusText and expected, so it stays usable after this call returns. It
      // reports received divided by expected.
      request.onProgress = [statusText, expected](std::uint64_t received) {
        setStatus(statusText, static_cast<double>(received) / static_cast<double>(expected));
      };
    }
  }
  return request;
}

bool httpsGet(const UpdateServer& server, const std::string& path, std::vector<std::uint8_t>& body,
              const std::string& statusText, std::optional<std::uint64_t> maxBytes,
              std::uint32_t timeoutMs) {
  if (!isValidHostName(server.host)) {
    body.clear();
    return false;
  }
  return platform::httpsGetUrl(makeRequest(server, path, statusText, maxBytes, timeoutMs), body).ok;
}

std::string urlEncode(std::string_view listPath) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(listPath.size() * 3);
  for (const char ch : listPath) {
    const auto c = static_cast<unsigned char>(ch);
    const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
    if (keep) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      // The high nibble comes first, then the low one: a space (0x20) becomes %20, and 0xC3
      // becomes %C3.
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return out;
}

}  // namespace tavrin::updater
