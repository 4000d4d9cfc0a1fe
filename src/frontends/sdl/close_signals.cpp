#include "frontends/sdl/close_signals.h"

#include <pthread.h>

#include <array>

namespace chromaforger::platform {
namespace {

constexpr std::array<int, 3> kSignals = {SIGINT, SIGTERM, SIGHUP};

}  // namespace

CloseSignals::CloseSignals() {
  sigemptyset(&signals_);
  for (int signal_number : kSignals) sigaddset(&signals_, signal_number);
}

void CloseSignals::Block() {
  blocked_ = true;
  pthread_sigmask(SIG_BLOCK, &signals_, nullptr);
  // An ignored signal is dropped before sigwait could take it.
  struct sigaction taken {};
  taken.sa_handler = SIG_DFL;
  for (std::size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &taken, &previous_[i]);
}

void CloseSignals::Start(Uint32 event_type) {
  event_type_ = event_type;
  stopping_ = false;
  watcher_ = std::thread([this] { Watch(); });
}

// A waiting SDL_WaitEvent wakes for an event pushed from another thread, which a
// signal handler could not do safely.
void CloseSignals::Watch() {
  int signal_number = 0;
  while (sigwait(&signals_, &signal_number) == 0 && !stopping_) {
    SDL_Event event{};
    event.type = event_type_;
    event.user.code = signal_number == SIGINT ? kClose : kEnd;
    SDL_PushEvent(&event);
  }
}

void CloseSignals::Stop() {
  if (watcher_.joinable()) {
    stopping_ = true;
    pthread_kill(watcher_.native_handle(), SIGTERM);
    watcher_.join();
  }
  if (!blocked_) return;
  blocked_ = false;
  for (std::size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &previous_[i], nullptr);
  pthread_sigmask(SIG_UNBLOCK, &signals_, nullptr);
}

}  // namespace chromaforger::platform
