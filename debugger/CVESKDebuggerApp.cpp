#include "debugger/CVESKDebuggerApp.h"

#include "archive/SyntaxDescription.h"
#include "debugger/CMainFrame.h"
#include "debugger/DebuggerTexts.h"
#include "debugger/DisplayText.h"
#include "debugger/MessageBox.h"
#include "debugger/Ticker.h"
#include "engine/CommandRunner.h"
#include "engine/GameSyntaxFile.h"
#include "engine/MessageReporter.h"
#include "engine/WhichEngine.h"
#include "platform/ProgramFolder.h"

namespace debugger {

DebuggerProgram::DebuggerProgram() = default;

DebuggerProgram::~DebuggerProgram() {
  // Watch windows hold the main window and the runner: they go first.
  if (frame_) frame_->CloseAllWatches();
}

bool DebuggerProgram::InitInstance() {
  // The locator's reports become message boxes; a missing game ends the
  // process here, before any window exists.
  engine::SetMessageReporter(
      [](const std::string& caption, const std::string& text) { ShowMessageBox(nullptr, caption, text); });
  whichEngine_ = std::make_unique<engine::WhichEngine>();
  runner_ = std::make_unique<engine::CommandRunner>(*whichEngine_);
  runner_->SetConnectPerRequest(true);
  QCoreApplication::setOrganizationName("Vantrel Technology");
  QCoreApplication::setApplicationName("VESKDebugger");
  if (!LoadSyntax()) return false;

  link_ = std::make_unique<RunnerLink>(*runner_);
  frame_ = std::make_unique<CMainFrame>(CMainFrame::Environment{*link_, archive::ProgramSyntaxDescription(),
                                                                platform::ProgramFolder(), whichEngine_->GameName(),
                                                                [this] { return LoadSyntax(); }});
  frame_->setWindowTitle(FromEngineText(kTitlePrefix + whichEngine_->GameName()));
  frame_->show();
  frame_->repaint();
  frame_->UpdateCommandStates();
  frame_->SetTickingOrTell(true);
  return true;
}

bool DebuggerProgram::LoadSyntax() {
  const std::string path = engine::GameSyntaxPath(*whichEngine_);
  if (archive::LoadSyntaxDescription(path)) return true;
  ShowMessageBox(nullptr, kSyntaxCaption, engine::SyntaxLoadFailureText(path));
  return false;
}

CVESKDebuggerApp::CVESKDebuggerApp(int& argc, char** argv)
    : QApplication(argc, argv), program_(std::make_unique<DebuggerProgram>()) {}

CVESKDebuggerApp::~CVESKDebuggerApp() = default;

}  // namespace debugger
