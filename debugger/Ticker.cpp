#include "debugger/Ticker.h"

#include <QCoreApplication>
#include <atomic>
#include <chrono>
#include <mutex>
#include <system_error>
#include <thread>

namespace debugger {

namespace {

struct TickerState {
  std::atomic<bool> running{false};
  std::atomic<bool> paused{false};
  std::atomic<int> intervalMs{1000};
  std::atomic<bool> tickWaiting{false};  // a posted tick is not taken yet
  std::atomic<bool> failCreation{false};
  std::mutex receiverMutex;  // guards receiver while a tick is posted
  QObject* receiver = nullptr;
};

TickerState& State() {
  static TickerState* state = new TickerState;  // lives as long as the thread
  return *state;
}

void TickerThread() {
  TickerState& state = State();
  while (state.running) {
    std::this_thread::sleep_for(std::chrono::milliseconds(state.intervalMs.load()));
    if (state.paused || state.tickWaiting) continue;
    std::lock_guard<std::mutex> lock(state.receiverMutex);
    if (!state.receiver) continue;
    state.tickWaiting = true;
    QCoreApplication::postEvent(state.receiver, new QEvent(kTickEvent));
  }
}

}  // namespace

bool SetTicking(bool on) {
  TickerState& state = State();
  if (!state.running) {
    try {
      state.paused = !on;
      state.running = true;
      if (state.failCreation) throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
      std::thread(TickerThread).detach();  // runs until the process ends
    } catch (const std::system_error&) {
      state.running = false;
    }
  }
  if (!state.running) return false;
  state.paused = !on;
  return true;
}

bool IsTicking() { return State().running && !State().paused; }

void SetTickReceiver(QObject* receiver) {
  std::lock_guard<std::mutex> lock(State().receiverMutex);
  State().receiver = receiver;
  // A tick posted to the old receiver is dropped with it.
  State().tickWaiting = false;
}

void FailThreadCreation(bool fail) { State().failCreation = fail; }

void TickTaken() { State().tickWaiting = false; }

void SetTickInterval(int milliseconds) { State().intervalMs = milliseconds; }

}  // namespace debugger
