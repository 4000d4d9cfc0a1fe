#include "platform/sdl/close_signals.h"

#include <SDL.h>
#include <pthread.h>

namespace chromaforger::platform {

CloseSignals::CloseSignals() {
  sigemptyset(&signals_);
  sigaddset(&signals_, SIGINT);
  sigaddset(&signals_, SIGTERM);
}

void CloseSignals::Block() {
  pthread_sigmask(SIG_BLOCK, &signals_, nullptr);
  // An ignored signal is dropped before sigwait could take it.
  struct sigaction taken {};
  taken.sa_handler = SIG_DFL;
  sigaction(SIGINT, &taken, &previous_interrupt_);
  sigaction(SIGTERM, &taken, &previous_terminate_);
}

void CloseSignals::Start() {
  stopping_ = false;
  watcher_ = std::thread([this] { Watch(); });
}

// A waiting SDL_WaitEventTimeout wakes for an event pushed from another thread,
// which a signal handler could not do safely.
void CloseSignals::Watch() {
  int signal_number = 0;
  while (sigwait(&signals_, &signal_number) == 0 && !stopping_) {
    SDL_Event event{};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
  }
}

void CloseSignals::Stop() {
  if (watcher_.joinable()) {
    stopping_ = true;
    pthread_kill(watcher_.native_handle(), SIGTERM);
    watcher_.join();
  }
  sigaction(SIGINT, &previous_interrupt_, nullptr);
  sigaction(SIGTERM, &previous_terminate_, nullptr);
  pthread_sigmask(SIG_UNBLOCK, &signals_, nullptr);
}

}  // namespace chromaforger::platform
