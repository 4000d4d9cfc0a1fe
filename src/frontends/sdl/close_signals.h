// The signals that ask the program to stop while the window is open, as events:
// SIGINT (Ctrl+C in the terminal) asks to close, as the close button does;
// SIGTERM and SIGHUP ask it to end.
#pragma once

#include <SDL.h>
#include <signal.h>

#include <atomic>
#include <thread>

namespace chromaforger::platform {

class CloseSignals {
 public:
  // The codes of the events it pushes.
  enum Request : Sint32 { kClose = 1, kEnd = 2 };

  CloseSignals();
  ~CloseSignals() { Stop(); }
  CloseSignals(const CloseSignals&) = delete;
  CloseSignals& operator=(const CloseSignals&) = delete;

  // Holds the signals back from every thread started from now on, SDL's included,
  // and takes them even where they were inherited as ignored.
  void Block();
  // Starts turning held-back signals into events of `event_type`; SDL's event
  // queue must be running.
  void Start(Uint32 event_type);
  // Gives the signals back their usual effect.
  void Stop();

 private:
  void Watch();

  sigset_t signals_{};
  // What the signals did before: a program started in the background inherits them ignored.
  struct sigaction previous_[3]{};
  std::thread watcher_;
  std::atomic<bool> stopping_{false};
  bool blocked_ = false;
  Uint32 event_type_ = 0;
};

}  // namespace chromaforger::platform
