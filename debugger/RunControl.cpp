/*
 * Carries out the run-state operations declared in the header through one helper, Send, which runs
 * a text on the engine link and, if asked, shows a failed reply through the showFailure hook. The
 * polls store their answers in the cached flags. RefreshAll chains the two polls and then the
 * views. Step, DriveTick and Kill end in a RefreshAll, so after they run the flags match the
 * engine.
 */
#include "debugger/RunControl.h"

#include "debugger/DebuggerTexts.h"

namespace debugger {

bool RunControl::Send(const std::string& text, bool show, std::string* reply) {
  std::string own;
  // Execute always gets a string to write into; callers that do not need the reply pass null and
  // the local is used.
  std::string& out = reply ? *reply : own;
  const bool ok = engine_.Execute(text, out);
  if (!ok && show && hooks_.showFailure) hooks_.showFailure(out);
  return ok;
}

bool RunControl::PollPaused() {
  std::string reply;
  engineAnswers_ = Send(PollPausedText(), false, &reply);
  polled_ = true;
  // Only the exact reply "1" counts as paused; a failed call also leaves enginePaused_ false.
  enginePaused_ = engineAnswers_ && reply == "1";
  return enginePaused_;
}

std::int32_t RunControl::PollFollowed() {
  std::string reply;
  // An unreadable reply or a failed call both give -1.
  followedId_ = Send(PollFollowedText(), false, &reply) ? LeadingInteger(reply).value_or(-1) : -1;
  // A followed agent switches drive on, but this line never switches it off; only RefreshAll's
  // reset or ToggleDrive does.
  if (followedId_ >= 0) driving_ = true;
  return followedId_;
}

bool RunControl::IsTracking() {
  std::string reply;
  return Send(IsTrackingText(), false, &reply) && reply == "1";
}

void RunControl::RefreshAll() {
  PollPaused();
  if (engineAnswers_) {
    PollFollowed();
  } else {
    // With no engine the drive state is cleared, so drive stops on its own when the engine goes
    // away.
    driving_ = false;
    drivePaused_ = false;
    followedId_ = -1;
  }
  if (hooks_.refreshViews) hooks_.refreshViews(engineAnswers_);
}

void RunControl::PausePlay() {
  if (driving_) {
    // In drive only the local flag flips and the engine is sent nothing, because the debugger
    // itself holds back the steps.
    drivePaused_ = !drivePaused_;
    return;
  }
  Send(PauseToggleText(), true);
}

void RunControl::Step() {
  if (!driving_ || drivePaused_) StepOnce();
}

bool RunControl::StepOnce() {
  // StepText depends on followedId_. In the tests, -1 sends "dbg: tock" and 1001 sends "dbg: tack
  // agnt 1001".
  const bool stepped = Send(StepText(followedId_), false);
  RefreshAll();
  return stepped;
}

bool RunControl::DriveTick() {
  if (!driving_ || drivePaused_) return false;
  StepOnce();
  return true;
}

bool RunControl::FastDriveTick() { return fastDrive_ ? DriveTick() : false; }

void RunControl::ToggleDrive() {
  driving_ = !driving_;
  if (driving_) {
    // Drive starts paused when the engine was paused, so the debugger does not begin stepping a
    // world the user had stopped.
    drivePaused_ = PollPaused();
    Send(DrivePauseText(), true);
    return;
  }
  if (followedId_ >= 0) Send(StopFollowingText(), true);
  // If drive was paused when switched off, no play is sent, so the engine stays paused.
  if (!drivePaused_) Send(DrivePlayText(), true);
}

void RunControl::FlushInput() { Send(FlushInputText(), true); }

void RunControl::Kill(const AgentKey& selected) {
  if (!KillEnabled(selected)) return;
  Send(KillText(selected), true);
  RefreshAll();
}

void RunControl::Camera(std::int32_t selectedId) {
  if (selectedId < 0) return;
  Send(CameraText(selectedId), true);
}

void RunControl::Track(std::int32_t selectedId) {
  // With -1, the track text is sent only while the camera tracks something, so -1 serves to stop
  // tracking.
  if (selectedId < 0 && !IsTracking()) return;
  Send(TrackText(selectedId), true);
}

void RunControl::StartProfile() { Send(StartProfileText(), true); }

bool RunControl::FinishProfile(std::string& csv) { return Send(FinishProfileText(), true, &csv); }

}  // namespace debugger
