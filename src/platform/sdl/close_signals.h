// SIGINT and SIGTERM while the window is open: each one becomes a request to
// close the window (an SDL_QUIT event), as if the close button was pressed.
#pragma once

#include <signal.h>

#include <atomic>
#include <thread>

namespace chromaforger::platform {

class CloseSignals {
 public:
  CloseSignals();
  ~CloseSignals() { Stop(); }
  CloseSignals(const CloseSignals&) = delete;
  CloseSignals& operator=(const CloseSignals&) = delete;

  // Holds the signals back from every thread started from now on, SDL's included,
  // and takes them even where they were inherited as ignored.
  void Block();
  // Starts turning held-back signals into events; SDL's event queue must be running.
  void Start();
  // Gives the signals back their usual effect.
  void Stop();

 private:
  void Watch();

  sigset_t signals_{};
  // What the signals did before: a program started in the background inherits them ignored.
  struct sigaction previous_interrupt_ {};
  struct sigaction previous_terminate_ {};
  std::thread watcher_;
  std::atomic<bool> stopping_{false};
};

}  // namespace chromaforger::platform
