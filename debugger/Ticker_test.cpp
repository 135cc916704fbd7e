// The ticker posts at most one tick that has not been taken.
#include "debugger/Ticker.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <chrono>
#include <thread>

#include "debugger/DebuggerTestSupport.h"

namespace debugger {
namespace {

// Takes ticks as the main window does.
class TickCounter : public QObject {
 public:
  int ticks = 0;

 protected:
  void customEvent(QEvent* event) override {
    if (event->type() != kTickEvent) return;
    TickTaken();
    ++ticks;
  }
};

TEST(TickerTest, AtMostOneTickWaitsWhileTheWindowIsBusy) {
  TestApplication();
  TickCounter counter;
  SetTickInterval(5);
  SetTickReceiver(&counter);
  ASSERT_TRUE(SetTicking(true));
  // The user-interface thread is busy (a slow engine) for a long while: a
  // tick every 5 ms, but only one waits for it. The first sleep also lets a
  // thread still in an earlier, longer interval come round.
  std::this_thread::sleep_for(std::chrono::milliseconds(1300));
  QCoreApplication::sendPostedEvents(&counter, kTickEvent);
  EXPECT_EQ(counter.ticks, 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  QCoreApplication::sendPostedEvents(&counter, kTickEvent);
  EXPECT_EQ(counter.ticks, 2) << "taking it lets the next one come";
  SetTicking(false);
  SetTickReceiver(nullptr);
  SetTickInterval(1000);
  QCoreApplication::removePostedEvents(&counter);
}

}  // namespace
}  // namespace debugger
