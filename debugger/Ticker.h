#pragma once

// The ticker: one thread for the program that asks the main window for a
// refresh once a second by posting it a tick event. At most one tick waits:
// while a posted tick has not been taken (the user-interface thread is
// busy, say with an engine that is slow to reply), the thread posts no
// other, so a slow engine is never handed a backlog of refreshes.

#include <QEvent>

class QObject;

namespace debugger {

// The type of the posted tick event.
inline const QEvent::Type kTickEvent = static_cast<QEvent::Type>(QEvent::User + 250);

// Starts the thread when it is not running yet, then sets it ticking (`on`)
// or paused. False when the thread cannot be created.
bool SetTicking(bool on);
// The thread runs and is not paused.
bool IsTicking();
// The object the ticks are posted to; null stops the posting. Posting and
// changing the receiver exclude each other, so a receiver that clears
// itself before it is destroyed never gets an event afterwards.
void SetTickReceiver(QObject* receiver);
// Called by the receiver as it takes a tick event: the next tick may be
// posted.
void TickTaken();
// For tests: while `fail` is set, making the thread fails as it does when
// the system has no thread left to give.
void FailThreadCreation(bool fail);
// The interval between ticks (1000 ms; benchmarks and tests may shorten it).
void SetTickInterval(int milliseconds);

}  // namespace debugger
