#pragma once

// The ticker: one thread for the program that asks the main window for a
// refresh once a second by posting it a tick event. Ticks are not merged:
// while the user-interface thread is busy they queue and are handled one
// after another afterwards.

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
// The interval between ticks (1000 ms; benchmarks and tests may shorten it).
void SetTickInterval(int milliseconds);

}  // namespace debugger
