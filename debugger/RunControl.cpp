#include "debugger/RunControl.h"

#include "debugger/DebuggerTexts.h"

namespace debugger {

bool RunControl::Send(const std::string& text, bool show, std::string* reply) {
  std::string own;
  std::string& out = reply ? *reply : own;
  const bool ok = hooks_.execute(text, out);
  if (!ok && show && hooks_.showFailure) hooks_.showFailure(out);
  return ok;
}

bool RunControl::PollPaused() {
  std::string reply;
  enginePaused_ = Send(PollPausedText(), false, &reply) && reply == "1";
  return enginePaused_;
}

std::int32_t RunControl::PollFollowed() {
  std::string reply;
  followedId_ = Send(PollFollowedText(), false, &reply) ? ReadLeadingInteger(reply) : -1;
  if (followedId_ >= 0) driving_ = true;
  return followedId_;
}

bool RunControl::IsTracking() {
  std::string reply;
  return Send(IsTrackingText(), false, &reply) && reply == "1";
}

void RunControl::RefreshAll() {
  PollPaused();
  PollFollowed();
  if (hooks_.refreshViews) hooks_.refreshViews();
}

void RunControl::PausePlay() {
  if (driving_) {
    drivePaused_ = !drivePaused_;
    return;
  }
  Send(PauseToggleText(), true);
}

void RunControl::Step() {
  if (!driving_ || drivePaused_) StepOnce();
}

bool RunControl::StepOnce() {
  if (!Send(StepText(followedId_), false)) return false;
  RefreshAll();
  return true;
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
    drivePaused_ = PollPaused();
    Send(DrivePauseText(), true);
    return;
  }
  if (followedId_ >= 0) Send(StopFollowingText(), true);
  if (!drivePaused_) Send(DrivePlayText(), true);
}

void RunControl::FlushInput() { Send(FlushInputText(), true); }

void RunControl::Kill(const AgentKey& selected) {
  if (selected.family < 0) return;
  Send(KillText(selected), true);
  RefreshAll();
}

void RunControl::Camera(std::int32_t selectedId) {
  if (selectedId < 0) return;
  Send(CameraText(selectedId), true);
}

void RunControl::Track(std::int32_t selectedId) {
  if (selectedId < 0 && !IsTracking()) return;
  Send(TrackText(selectedId), true);
}

void RunControl::StartProfile() { Send(StartProfileText(), true); }

bool RunControl::FinishProfile(std::string& csv) { return Send(FinishProfileText(), true, &csv); }

}  // namespace debugger
