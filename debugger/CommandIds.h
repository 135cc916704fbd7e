#pragma once

// Every command id of the debugger, in one table: the main window's menus,
// toolbar and keys, and a watch window's context menu and list keys. Menus,
// keys and tests reach a command by the same id.

namespace debugger {

enum CommandId : int {
  kIdOk = 1,
  // --- Main window ---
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
  kIdAbout = 57664,
  kIdExit = 57665,
  kIdToolbar = 59392,
  kIdStatusBar = 59393,
  kIdFindAgent = 32810,       // the filter box above the tree
  kIdConnectEngine = 32811,   // File > Connect to Engine...
  // --- Watch window ---
  kIdAddEntry = 32781,
  kIdDeleteEntry = 32782,
  kIdShowSource = 32790,
  kIdEditVesk = 32792,
  kIdCycleClassifier = 32797,
  kIdAlwaysOnTop = 32802,
  kIdFollowAgentsCode = 32805,
  kIdAddVariables = 32812,   // a row for each object variable that is set
  kIdSaveStartList = 32813,  // the rows as the list this window reads at start
  // Optional row i of a watch window's menu has the id kIdFirstOptional + i.
  kIdFirstOptional = 10000,
  kIdLastOptional = 20000,
};

}  // namespace debugger
