#pragma once

#include <QApplication>
#include <memory>
#include <string>

#include "debugger/EngineLink.h"
#include "debugger/RecentEngines.h"

namespace engine {
class CommandRunner;
class RelayTransport;
class WhichEngine;
}  // namespace engine

namespace debugger {

class CMainFrame;

// The program's start-up and its application-wide commands, on an existing
// QApplication (the program's own CVESKDebuggerApp, or a test's).
class DebuggerProgram {
 public:
  DebuggerProgram();
  ~DebuggerProgram();
  DebuggerProgram(const DebuggerProgram&) = delete;
  DebuggerProgram& operator=(const DebuggerProgram&) = delete;

  // The start-up, in order: finds the game (with no game registered, the
  // locator's message and the process ends with status 1), runs every
  // command with a fresh connection, loads the syntax description, creates
  // the main window titled after the game, shows it and starts the ticker.
  // False, without a main window, when the syntax file cannot be loaded.
  // With ZOETRIANS_ENGINE set (engine/EngineOption.h) the game, its syntax
  // file and every command come from the relay there, and the title names
  // the game and the relay's host.
  bool InitInstance();
  // Loads the game's syntax file (engine/GameSyntaxFile.h), or the relay's
  // game's "vesk.syntax", into the program's syntax description; on failure
  // shows the message naming the path (or the relay).
  bool LoadSyntax();

  // Connect to Engine: from now on every window reaches the local game that
  // ran last (address "") or the engine behind the relay at the choice's
  // HOST:PORT, proving the choice's token (when given) or the relay's
  // token file. The game's syntax file is loaded, the title and the status
  // bar name the game, and the entry joins the recent engines. False, with
  // everything as it was, when the relay cannot be reached (after its
  // message).
  bool Connect(const ConnectChoice& choice);

  CMainFrame* mainFrame() const { return frame_.get(); }
  engine::CommandRunner* runner() const { return runner_.get(); }
  engine::WhichEngine* whichEngine() const { return whichEngine_.get(); }

 private:
  // Finds the game: through the locator, or from the relay. False when the
  // relay cannot be reached (after its message).
  bool FindGame();
  // The main window's title for the game (and the relay's host).
  void ShowTitle();

  std::unique_ptr<engine::WhichEngine> whichEngine_;  // the local game; none behind a relay
  std::unique_ptr<engine::RelayTransport> relay_;     // the relay, for its game and syntax file
  std::string address_;                               // the relay's HOST:PORT, "" when local
  std::string gameName_;
  std::unique_ptr<engine::CommandRunner> runner_;
  std::unique_ptr<RunnerLink> link_;  // every window's road to runner_
  std::unique_ptr<CMainFrame> frame_;
};

// The debugger's application object.
class CVESKDebuggerApp : public QApplication {
  Q_OBJECT
 public:
  CVESKDebuggerApp(int& argc, char** argv);
  ~CVESKDebuggerApp() override;

  bool InitInstance() { return program_->InitInstance(); }
  DebuggerProgram& program() { return *program_; }

 private:
  std::unique_ptr<DebuggerProgram> program_;
};

}  // namespace debugger
