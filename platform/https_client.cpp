/*
 * Performs one HTTPS GET through a libcurl multi handle run in a polling loop, so the function can
 * watch for silence itself instead of giving libcurl a time-out on the whole transfer. A Transfer
 * record on the stack is handed to every callback. onBody appends to the caller's vector and stops
 * on a non-200 status or an exceeded cap, while onHeader, onConnected and onTransferInfo refresh
 * its last-activity time. After the loop, the flags the callbacks left and libcurl's final code
 * are mapped, in a fixed order of precedence, to one HttpsFailure and a detail text.
 */
#include "platform/https_client.h"

#include <curl/curl.h>

#include <chrono>
#include <mutex>

namespace tavrin::platform {

namespace {

using Clock = std::chrono::steady_clock;

// State shared by the four callbacks and the polling loop. It lives on httpsGetUrl's stack and
// must outlive every call into the multi handle, since libcurl holds only its address. badStatus
// and tooLarge record why onBody refused data, so the write error that follows is reported as the
// real cause.
struct Transfer {
  CURL* easy = nullptr;
  const HttpsGetRequest* request = nullptr;
  std::vector<std::uint8_t>* body = nullptr;
  Clock::time_point lastActivity;
  bool connected = false;  // the silence rule applies from here on
  bool badStatus = false;
  bool tooLarge = false;
  long status = 0;

  // Uses the request's injected clock when one is set, so the silence rule can be driven by a test
  // clock; the loop and the callbacks all read time through here.
  Clock::time_point now() const { return request->clock ? request->clock() : Clock::now(); }
};

// libcurl's global initialisation runs once per process, guarded by call_once so that concurrent
// first requests do not race; it is never undone here.
void ensureGlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Write callback for each body chunk. Any chunk, even one that is then refused, counts as activity
// before the checks run. Returning a count other than n makes libcurl abort the transfer with a
// write error.
std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const std::size_t n = size * count;
  t->lastActivity = t->now();
  long code = 0;
  curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &code);
  // The status is read on every chunk rather than once, so the response that is delivering body
  // data is the one judged; a 404 page, for example, stops at its first chunk with 404 recorded.
  if (code != 200) {
    t->badStatus = true;
    t->status = code;
    return 0;  // no body of a refused response is read
  }
  const auto& cap = t->request->maxBodyBytes;
  // Checked before appending, so the body never exceeds the cap: with a cap of 1000 and 900 bytes
  // held, a 200-byte chunk is refused whole and the vector stays at 900.
  if (cap && t->body->size() + n > *cap) {
    t->tooLarge = true;
    return 0;
  }
  t->body->insert(t->body->end(), data, data + n);
  if (t->request->onProgress) t->request->onProgress(t->body->size());
  return n;
}

// Each header line refreshes the activity time and is otherwise discarded.
std::size_t onHeader(char*, std::size_t size, std::size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  t->lastActivity = t->now();
  return size * count;
}

// Installed as libcurl's pre-request callback; returning CURL_PREREQFUNC_OK lets the request go
// ahead.
int onConnected(void* user, char*, char*, int, int) {
  // Silence is counted from the moment the connection (TLS included)
  // stands; before that the connect time-out applies.
  auto* t = static_cast<Transfer*>(user);
  t->connected = true;
  t->lastActivity = t->now();
  return CURL_PREREQFUNC_OK;
}

// Progress callback, active because CURLOPT_NOPROGRESS is 0. Only uploaded bytes refresh activity
// here, since received data is already counted in onBody and onHeader. Returning 0 never aborts
// the transfer.
int onTransferInfo(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t ulnow) {
  auto* t = static_cast<Transfer*>(user);
  if (ulnow > 0) t->lastActivity = t->now();
  return 0;
}

}  // namespace

HttpsGetResult httpsGetUrl(const HttpsGetRequest& request, std::vector<std::uint8_t>& body) {
  body.clear();
  HttpsGetResult result;
  // Rejected before any libcurl set-up; the result keeps its default failure Setup and status 0.
  if (request.url.rfind("https://", 0) != 0) {
    result.detail = "not an https URL";
    return result;
  }
  ensureGlobalInit();

  CURL* easy = curl_easy_init();
  CURLM* multi = curl_multi_init();
  if (!easy || !multi) {
    if (easy) curl_easy_cleanup(easy);
    if (multi) curl_multi_cleanup(multi);
    result.detail = "libcurl could not be set up";
    return result;
  }

  Transfer t;
  t.easy = easy;
  t.request = &request;
  t.body = &body;
  // libcurl writes its own message here on failure and leaves it empty otherwise; the detail
  // choices below test that through its first byte.
  char errorText[CURL_ERROR_SIZE] = {};

  bool setupOk = true;
  // Folds every setopt result into setupOk. After the first failure it stays false, and the
  // remaining options are still attempted but can no longer change the outcome.
  auto set = [&](CURLcode rc) { setupOk = setupOk && rc == CURLE_OK; };
  set(curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str()));
  set(curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L));
  set(curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "https"));
  set(curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "https"));
  set(curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L));
  set(curl_easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(request.maxRedirects)));
  set(curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L));
  set(curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L));
  // An empty caFile leaves libcurl's default certificate store in place.
  if (!request.caFile.empty()) set(curl_easy_setopt(easy, CURLOPT_CAINFO, request.caFile.c_str()));
  set(curl_easy_setopt(easy, CURLOPT_USERAGENT, request.userAgent.c_str()));
  set(curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L));
  set(curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.connectTimeoutMs)));
  set(curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &onBody));
  set(curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t));
  set(curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &onHeader));
  set(curl_easy_setopt(easy, CURLOPT_HEADERDATA, &t));
  set(curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, &onConnected));
  set(curl_easy_setopt(easy, CURLOPT_PREREQDATA, &t));
  set(curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &onTransferInfo));
  set(curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &t));
  set(curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L));
  set(curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText));

  CURLcode done = CURLE_OK;
  bool finished = false;
  bool timedOut = false;
  // The handle joins the multi handle only when every option took. The silence clock starts here,
  // but it is enforced only after onConnected sets connected.
  if (setupOk && curl_multi_add_handle(multi, easy) == CURLM_OK) {
    t.lastActivity = t.now();
    const auto idle = std::chrono::milliseconds(request.idleTimeoutMs);
    for (;;) {
      int running = 0;
      if (curl_multi_perform(multi, &running) != CURLM_OK) break;
      int queued = 0;
      while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
        if (msg->msg == CURLMSG_DONE) {
          done = msg->data.result;
          finished = true;
        }
      }
      // running reaching 0 without a DONE message also ends the loop; finished then stays false
      // and the result becomes a Transfer failure.
      if (finished || running == 0) break;
      // Silence must be strictly greater than the limit: with idleTimeoutMs 30000 and the last
      // activity at 10 s, the loop gives up at the first check after 40 s. Before the connection
      // stands, only libcurl's connect time-out applies.
      if (t.connected && t.now() - t.lastActivity > idle) {
        timedOut = true;
        break;
      }
      // Sleeps at most 50 ms, or less when a socket is ready, so the silence check runs at least
      // that often; the limit can be overrun by about one such slice.
      curl_multi_poll(multi, nullptr, 0, 50, nullptr);
    }
    // Removed before either handle is cleaned up; when adding failed there is nothing to remove.
    curl_multi_remove_handle(multi, easy);
  } else {
    result.detail = "request could not be set up";
  }

  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &result.status);
  // When onBody refused a response, its recorded code replaces whatever libcurl reports now.
  if (t.badStatus) result.status = t.status;

  // The order decides which cause wins when several apply. The own time-out and an unfinished loop
  // come first, then the flags set by onBody, whose aborted writes would otherwise surface as a
  // generic Transfer error, then libcurl's code, and last a finished transfer whose status is
  // still not 200. If every option was set but adding the handle failed, the result is Transfer
  // with the set-up detail kept.
  if (!setupOk) {
    result.failure = HttpsFailure::Setup;
  } else if (timedOut) {
    result.failure = HttpsFailure::TimedOut;
    result.detail = "no data within the time-out";
  } else if (!finished) {
    result.failure = HttpsFailure::Transfer;
    if (result.detail.empty()) result.detail = "transfer did not complete";
  } else if (t.badStatus) {
    result.failure = HttpsFailure::Status;
    result.detail = "status " + std::to_string(result.status);
  } else if (t.tooLarge) {
    result.failure = HttpsFailure::TooLarge;
    result.detail = "body over the limit";
  } else if (done == CURLE_OPERATION_TIMEDOUT) {
    result.failure = HttpsFailure::TimedOut;
    result.detail = errorText[0] ? errorText : curl_easy_strerror(done);
  } else if (done == CURLE_UNSUPPORTED_PROTOCOL || done == CURLE_TOO_MANY_REDIRECTS) {
    result.failure = HttpsFailure::Redirect;
    result.detail = errorText[0] ? errorText : curl_easy_strerror(done);
  } else if (done != CURLE_OK) {
    result.failure = HttpsFailure::Transfer;
    result.detail = errorText[0] ? errorText : curl_easy_strerror(done);
  } else if (result.status != 200) {
    result.failure = HttpsFailure::Status;
    result.detail = "status " + std::to_string(result.status);
  } else {
    result.failure = HttpsFailure::None;
    result.ok = true;
  }

  // The multi handle is cleaned up before the easy handle it held.
  curl_multi_cleanup(multi);
  curl_easy_cleanup(easy);
  return result;
}

}  // namespace tavrin::platform
