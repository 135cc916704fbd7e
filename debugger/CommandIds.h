#pragma once

// The debugger's command ids, shared by menus, keys and tests.

namespace debugger {

enum CommandId : int {
  kIdOk = 1,
  kIdPausePlay = 32772,
  kIdStep = 32773,
  kIdFlushInput = 32779,
  kIdGlobalWatch = 32780,
  kIdCloseAll = 32783,
  kIdRefreshNow = 32784,
  kIdRefreshOnTimer = 32785,
  kIdDriveGame = 32786,
  kIdKill = 32787,
  kIdCamera = 32788,
  kIdRefreshSyntax = 32791,
  kIdTrack = 32794,
  kIdMonitor = 32795,
  kIdHotWatch = 32798,
  kIdFastDrive = 32801,
  kIdStartProfile = 32803,
  kIdFinishProfile = 32804,
  kIdInspect = 32805,  // a watch window's key; the main window has no handler
  kIdAbout = 57664,
  kIdExit = 57665,
  kIdToolbar = 59392,
  kIdStatusBar = 59393,
};

}  // namespace debugger
