#pragma once

// The debugger's view of the engine's run state (paused, driven,
// single-stepping an agent) and every command that changes it, without a
// window: the main window wires its actions to these operations and takes
// its check marks and enabled states from the rules below.

#include <cstdint>
#include <functional>
#include <string>

#include "debugger/AgentKey.h"
#include "debugger/EngineLink.h"

namespace debugger {

class RunControl {
 public:
  // What the run state needs from the windows around it. `showFailure`
  // shows a failed command's reply to the user (commands only, never the
  // polls, Step or refresh); `refreshViews` refreshes the watch windows, the
  // tree and the monitor, in that order (the tail of RefreshAll), with
  // `engineAnswers` false when the polls found no engine: the tree then
  // shows no agents.
  struct Hooks {
    std::function<void(const std::string& reply)> showFailure;
    std::function<void(bool engineAnswers)> refreshViews;
  };

  // `engine` must outlive the run state.
  RunControl(EngineLink& engine, Hooks hooks) : engine_(engine), hooks_(std::move(hooks)) {}

  // --- Flags; only the operations below change them ---
  bool driving() const { return driving_; }                // the debugger advances the game
  bool drivePaused() const { return drivePaused_; }        // in drive mode: no automatic steps
  bool enginePaused() const { return enginePaused_; }      // last answer to "outv paws"
  bool fastDrive() const { return fastDrive_; }            // drive steps come from idle time
  std::int32_t followedId() const { return followedId_; }  // single-stepped agent, -1 none
  bool engineAnswers() const { return engineAnswers_; }    // the last PollPaused reached an engine
  bool polled() const { return polled_; }                  // PollPaused has run at least once

  // --- Queries of the engine ---
  // enginePaused = the reply is exactly "1"; false when the call fails.
  // Whether the engine answered at all is kept for RefreshAll.
  bool PollPaused();
  // followedId = the reply's leading integer; -1 when the call fails. A
  // followed agent switches drive mode on.
  std::int32_t PollFollowed();
  // True exactly when the call succeeds and the reply is "1"; stores nothing.
  bool IsTracking();

  // PollPaused, PollFollowed, then the views. When the engine does not
  // answer the first poll, the run state returns to its start (not driving,
  // not drive-paused, nothing followed) and the views are told so; it all
  // resumes when an engine answers again.
  void RefreshAll();

  // --- Commands ---
  // Outside drive toggles the engine's pause; inside drive only drivePaused.
  void PausePlay();
  // The Step command: StepOnce, only when not driving or drive is paused.
  void Step();
  // Sends the step text, then RefreshAll; silent on failure (whose refresh
  // finds a vanished engine, so drive stops with it). Returns whether the
  // engine took the step.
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
  // Kill of the tree's selection; nothing unless KillEnabled; RefreshAll
  // after any attempt.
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
  // An item of a family above 0; a classifier level only when none of its
  // given numbers is 0: the engine's enum reads 0 as "any", so a kill of
  // family 2's genus 0 would reach every genus of family 2.
  static bool KillEnabled(const AgentKey& selected) {
    if (selected.family <= 0) return false;
    return selected.uniqueId >= 0 || (selected.genus != 0 && selected.species != 0);
  }
  static bool CameraEnabled(std::int32_t selectedId) { return selectedId >= 0; }
  static bool TrackEnabled(std::int32_t selectedId, bool tracking) { return tracking || selectedId >= 0; }
  // Whether the drive timer and the idle hook may step.
  bool AutoStepping() const { return driving_ && !drivePaused_; }
  // Whether the ticker's tick refreshes (not while the debugger drives).
  bool TickRefreshes() const { return !driving_ || drivePaused_; }

 private:
  // Runs `text`; on failure shows the reply when `show`. Returns success.
  bool Send(const std::string& text, bool show, std::string* reply = nullptr);

  EngineLink& engine_;
  Hooks hooks_;
  bool engineAnswers_ = false;  // the last PollPaused reached an engine
  bool polled_ = false;
  bool driving_ = false;
  bool drivePaused_ = false;
  bool enginePaused_ = false;
  bool fastDrive_ = false;
  std::int32_t followedId_ = -1;
};

}  // namespace debugger
