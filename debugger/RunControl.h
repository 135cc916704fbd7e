#pragma once

// The debugger's view of the engine's run state (paused, driven,
// single-stepping an agent) and every command that changes it, without a
// window: the main window wires its actions to these operations and takes
// its check marks and enabled states from the rules below.

#include <cstdint>
#include <functional>
#include <string>

#include "debugger/AgentKey.h"

namespace debugger {

// Has the engine run one VESK text (always with the execute prefix); true
// with the engine's output in `reply`, false with the failure text there.
using ExecuteFunction = std::function<bool(const std::string& text, std::string& reply)>;

class RunControl {
 public:
  // What the run state needs from its surroundings. `execute` is required;
  // `showFailure` shows a failed command's reply to the user (commands
  // only, never the polls, Step or refresh); `refreshViews` refreshes the
  // watch windows, the tree and the monitor, in that order (the tail of
  // RefreshAll).
  struct Hooks {
    ExecuteFunction execute;
    std::function<void(const std::string& reply)> showFailure;
    std::function<void()> refreshViews;
  };

  explicit RunControl(Hooks hooks) : hooks_(std::move(hooks)) {}

  // --- Flags; only the operations below change them ---
  bool driving() const { return driving_; }                // the debugger advances the game
  bool drivePaused() const { return drivePaused_; }        // in drive mode: no automatic steps
  bool enginePaused() const { return enginePaused_; }      // last answer to "outv paws"
  bool fastDrive() const { return fastDrive_; }            // drive steps come from idle time
  std::int32_t followedId() const { return followedId_; }  // single-stepped agent, -1 none

  // --- Queries of the engine ---
  // enginePaused = the reply is exactly "1"; false when the call fails.
  bool PollPaused();
  // followedId = the reply's leading integer; -1 when the call fails. A
  // followed agent switches drive mode on.
  std::int32_t PollFollowed();
  // True exactly when the call succeeds and the reply is "1"; stores nothing.
  bool IsTracking();

  // PollPaused, PollFollowed, then the views.
  void RefreshAll();

  // --- Commands ---
  // Outside drive toggles the engine's pause; inside drive only drivePaused.
  void PausePlay();
  // The Step command: StepOnce, only when not driving or drive is paused.
  void Step();
  // Sends the step text; RefreshAll on success, silent on failure. Returns
  // whether the engine took it.
  bool StepOnce();
  // A drive step: false without stepping unless driving and not paused.
  bool DriveTick();
  // DriveTick while fast drive is on, else false.
  bool FastDriveTick();
  // Drive on: drivePaused from PollPaused, then "dbg: paws". Drive off: stop
  // following when an agent is followed, then "dbg: play" unless paused.
  void ToggleDrive();
  void ToggleFastDrive() { fastDrive_ = !fastDrive_; }
  void FlushInput();
  // Kill of the tree's selection; nothing when its family is negative;
  // RefreshAll after any attempt.
  void Kill(const AgentKey& selected);
  // Camera on agent `selectedId`; nothing for -1.
  void Camera(std::int32_t selectedId);
  // Starts or stops tracking (the engine decides which); sends nothing when
  // `selectedId` is -1 and the camera tracks nothing.
  void Track(std::int32_t selectedId);
  void StartProfile();
  // "dbg: prof": true with the CSV text in `csv`; a failure is shown.
  bool FinishProfile(std::string& csv);

  // --- Enabled and check rules, from the cached flags only ---
  bool PauseChecked() const { return driving_ ? drivePaused_ : enginePaused_; }
  bool StepEnabled() const { return (enginePaused_ && !driving_) || (drivePaused_ && driving_); }
  // 0 unchecked, 1 checked, 2 indeterminate (an agent is followed).
  int DriveCheckState() const { return followedId_ >= 0 ? 2 : (driving_ ? 1 : 0); }
  static bool KillEnabled(const AgentKey& selected) { return selected.family > 0; }
  static bool CameraEnabled(std::int32_t selectedId) { return selectedId >= 0; }
  static bool TrackEnabled(std::int32_t selectedId, bool tracking) { return tracking || selectedId >= 0; }
  // Whether the drive timer and the idle hook may step.
  bool AutoStepping() const { return driving_ && !drivePaused_; }
  // Whether the ticker's tick refreshes (not while the debugger drives).
  bool TickRefreshes() const { return !driving_ || drivePaused_; }

 private:
  // Runs `text`; on failure shows the reply when `show`. Returns success.
  bool Send(const std::string& text, bool show, std::string* reply = nullptr);

  Hooks hooks_;
  bool driving_ = false;
  bool drivePaused_ = false;
  bool enginePaused_ = false;
  bool fastDrive_ = false;
  std::int32_t followedId_ = -1;
};

}  // namespace debugger
