// The one status record shared by the updater's worker and its window.
#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace tavrin::updater {

struct PatcherStatus {
  std::string text = "Starting...";
  double progress = 0.0;   // meant to lie in 0..1; the window clamps it
  bool done = false;       // the worker has finished
  bool startClient = false;
  bool clientStarted = false;          // written by the window thread only
  std::vector<std::string> messages;   // error boxes waiting for the window thread
  std::mutex lock;
};

// The process's status record.
PatcherStatus& patcherStatus();

// Back to the start state ("Starting...", nothing done).
void resetStatus();

// Sets the shown text and progress under the lock.
void setStatus(const std::string& text, double progress);

// Marks the worker finished; startClient says whether the client is to be
// started when the window closes.
void markDone(bool startClient);

// Queues an error box for the window thread, which shows it before it acts
// on `done`.
void postMessageBox(const std::string& text);

struct StatusView {
  std::string text;
  double progress = 0.0;
  bool done = false;
  bool startClient = false;
};

// A copy of the shown fields, taken under the lock.
StatusView readStatus();

// Takes the queued error boxes out of the record.
std::vector<std::string> takeMessageBoxes();

}  // namespace tavrin::updater
