#include "debugger/CVESKDebuggerApp.h"

#include <unistd.h>

#include <cstdlib>

#include "archive/SyntaxDescription.h"
#include "debugger/CMainFrame.h"
#include "debugger/CWatchDialog.h"
#include "debugger/DebuggerTexts.h"
#include "debugger/MessageBox.h"
#include "debugger/Ticker.h"
#include "engine/CommandRunner.h"
#include "engine/MessageReporter.h"
#include "engine/RelayTransport.h"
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
  if (!FindGame()) return false;
  runner_->SetConnectPerRequest(true);
  QCoreApplication::setOrganizationName("Vantrel Technology");
  QCoreApplication::setApplicationName("VESKDebugger");
  if (!LoadSyntax()) return false;

  CMainFrame::Environment environment;
  environment.execute = [runner = runner_.get()](const std::string& text, std::string& reply) {
    return runner->Execute(text, reply, true);
  };
  environment.programFolder = platform::ProgramFolder();
  environment.loadSyntax = [this] { return LoadSyntax(); };
  environment.openWatch = [this](const AgentKey& key, const std::string& target, const std::string& name) {
    OpenWatch(key, target, name);
  };
  frame_ = std::make_unique<CMainFrame>(std::move(environment));
  frame_->setWindowTitle(
      QString::fromStdString(kTitlePrefix + gameName_ + (relay_ ? kRemoteTitleJoin + relay_->host() : "")));
  frame_->show();
  frame_->repaint();
  frame_->UpdateCommandStates();
  if (!SetTicking(true)) {
    ShowMessageBox(nullptr, kTickerCaption, kTickerFailedText);
  }
  frame_->UpdateCommandStates();
  return true;
}

bool DebuggerProgram::FindGame() {
  const std::string address = engine::RelayAddress();
  if (address.empty()) {
    whichEngine_ = std::make_unique<engine::WhichEngine>();
    gameName_ = whichEngine_->GameName();
    runner_ = std::make_unique<engine::CommandRunner>(*whichEngine_);
    return true;
  }
  relay_ = std::make_unique<engine::RelayTransport>(address, engine::GameNameSource());
  if (!relay_->FetchGameName(gameName_)) {
    ShowMessageBox(nullptr, kSyntaxCaption, RelayUnreachableText(address));
    return false;
  }
  runner_ = std::make_unique<engine::CommandRunner>(gameName_);
  return true;
}

bool DebuggerProgram::LoadSyntax() {
  if (!relay_) {
    const std::string path = whichEngine_->MainDirectory() + kSyntaxFileName;
    if (archive::LoadSyntaxDescription(path)) return true;
    ShowMessageBox(nullptr, kSyntaxCaption, SyntaxFailedText(path));
    return false;
  }
  // The relay's game's file, through a private copy that the loader reads.
  const std::string name = RemoteSyntaxName(engine::RelayAddress());
  std::string bytes, error;
  bool loaded = false;
  if (relay_->FetchSyntax(bytes, error)) {
    const char* folder = std::getenv("TMPDIR");
    std::string path =
        std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") + "/vesk-syntax-XXXXXX";
    const int fd = mkstemp(path.data());
    if (fd >= 0) {
      loaded = write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) &&
               close(fd) == 0 && archive::LoadSyntaxDescription(path);
      unlink(path.c_str());
    }
  }
  if (!loaded) ShowMessageBox(nullptr, kSyntaxCaption, SyntaxFailedText(name));
  return loaded;
}

void DebuggerProgram::OpenWatch(const AgentKey& key, const std::string& target, const std::string& name) {
  if (!frame_ || !runner_) return;
  // A top-level window of its own, with no parent; it deletes itself when
  // it closes.
  auto* watch = new CWatchDialog(WatchEnvironment{*frame_, *runner_, archive::ProgramSyntaxDescription(),
                                                  platform::ProgramFolder(), gameName_});
  watch->Init(key, target, name);
  watch->show();
}

CVESKDebuggerApp::CVESKDebuggerApp(int& argc, char** argv)
    : QApplication(argc, argv), program_(std::make_unique<DebuggerProgram>()) {}

CVESKDebuggerApp::~CVESKDebuggerApp() = default;

}  // namespace debugger
