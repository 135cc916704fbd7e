#pragma once

// What the main window and a watch window know of each other. The main
// window keeps its live watch windows as `WatchWindow` pointers and refreshes
// them; a watch window reaches the program through `WatchHost`.

#include <cstdint>
#include <string>

#include "debugger/AgentKey.h"

namespace debugger {

// A live watch window, as the main window sees it.
class WatchWindow {
 public:
  virtual ~WatchWindow() = default;
  // Re-runs every row, then the source view. Called by RefreshAll.
  virtual void RefreshValues() = 0;
  // Closes the window, which unregisters and deletes it (Close All, and the
  // main window's closing).
  virtual void CloseWatch() = 0;
};

// The program, as a watch window sees it. Everything runs on the user
// interface thread.
class WatchHost {
 public:
  virtual ~WatchHost() = default;
  // A watch window is registered from its set-up until it closes; the host
  // never deletes it.
  virtual void RegisterWatch(WatchWindow* watch) = 0;
  virtual void UnregisterWatch(WatchWindow* watch) = 0;
  // Polls the engine and refreshes the tree, every watch window and the
  // monitor.
  virtual void RefreshAll() = 0;
  // The unique id of the agent the engine single-steps, -1 when none.
  virtual std::int32_t FollowedId() const = 0;
  // Opens one new watch window on `key` (see CWatchDialog::Init).
  virtual void OpenWatch(const AgentKey& key, const std::string& target, const std::string& name) = 0;
  // Runs the main window's command whose shortcut is `key` with
  // `modifiers` (Qt::Key and Qt::KeyboardModifiers values); false when no
  // enabled command has that shortcut.
  virtual bool ForwardKey(int key, int modifiers) = 0;
};

}  // namespace debugger
