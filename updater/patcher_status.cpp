/*
 * Keeps one process-wide status record that the worker writes and the window thread reads. Every
 * function here holds the record's mutex for its whole body, so readers get consistent copies.
 * readStatus copies the shown fields, and takeMessageBoxes empties the queue, so each queued error
 * box is handed out once.
 */
#include "updater/patcher_status.h"

namespace tavrin::updater {

PatcherStatus& patcherStatus() {
  static PatcherStatus status;
  return status;
}

void resetStatus() {
  auto& s = patcherStatus();
  std::lock_guard<std::mutex> guard(s.lock);
  s.text = "Starting...";
  s.progress = 0.0;
  s.done = false;
  s.startClient = false;
  s.clientStarted = false;
  s.messages.clear();
}

void setStatus(const std::string& text, double progress) {
  auto& s = patcherStatus();
  std::lock_guard<std::mutex> guard(s.lock);
  // Skips the copy when the caller passes the record's own string back in.
  if (&text != &s.text) s.text = text;
  s.progress = progress;
}

void markDone(bool startClient) {
  auto& s = patcherStatus();
  std::lock_guard<std::mutex> guard(s.lock);
  s.done = true;
  s.startClient = startClient;
}

void postMessageBox(const std::string& text) {
  auto& s = patcherStatus();
  std::lock_guard<std::mutex> guard(s.lock);
  s.messages.push_back(text);
}

StatusView readStatus() {
  auto& s = patcherStatus();
  std::lock_guard<std::mutex> guard(s.lock);
  return StatusView{s.text, s.progress, s.done, s.startClient};
}

std::vector<std::string> takeMessageBoxes() {
  auto& s = patcherStatus();
  std::lock_guard<std::mutex> guard(s.lock);
  std::vector<std::string> out;
  out.swap(s.messages);
  return out;
}

}  // namespace tavrin::updater
