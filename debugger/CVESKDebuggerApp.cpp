/*
 * Starts the debugger and switches it between engines. It finds the game (locally or from the
 * relay named in the environment), builds a CommandRunner for it, loads the syntax description and
 * creates the main window over a RunnerLink. Connect builds a new runner first and swaps it under
 * that same link, so every window follows. relay_ doubles as the flag for remote mode: LoadSyntax,
 * ShowTitle and Connect pick the relay path whenever it is set.
 */
#include "debugger/CVESKDebuggerApp.h"

#include <unistd.h>

#include <cstdlib>

#include "archive/SyntaxDescription.h"
#include "debugger/CMainFrame.h"
#include "debugger/DebuggerTexts.h"
#include "debugger/DisplayText.h"
#include "debugger/MessageBox.h"
#include "debugger/Ticker.h"
#include "engine/CommandRunner.h"
#include "engine/GameSyntaxFile.h"
#include "engine/MessageReporter.h"
#include "engine/LocalTransport.h"
#include "engine/RelayToken.h"
#include "engine/RelayTransport.h"
#include "engine/WhichEngine.h"
#include "platform/ProgramFolder.h"
#include "platform/RegistryStore.h"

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
  // Each command opens a connection of its own rather than keeping one open.
  runner_->SetConnectPerRequest(true);
  QCoreApplication::setOrganizationName("Vantrel Technology");
  QCoreApplication::setApplicationName("VESKDebugger");
  if (!LoadSyntax()) return false;

  link_ = std::make_unique<RunnerLink>(*runner_);
  // The main window gets LoadSyntax as its refresh callback, so Refresh Syntax takes whichever
  // path, local or relay, is current at that time.
  frame_ = std::make_unique<CMainFrame>(CMainFrame::Environment{
      *link_, archive::ProgramSyntaxDescription(), platform::ProgramFolder(), gameName_, [this] { return LoadSyntax(); }});
  frame_->SetConnectHandler([this](const ConnectChoice& choice) { return Connect(choice); });
  if (relay_) frame_->SetHost(relay_->host());
  ShowTitle();
  frame_->show();
  // Paints the frame at once, before the command states and the ticker start.
  frame_->repaint();
  frame_->UpdateCommandStates();
  frame_->SetTickingOrTell(true);
  return true;
}

void DebuggerProgram::ShowTitle() {
  frame_->setWindowTitle(FromEngineText(kTitlePrefix + gameName_ + (relay_ ? kRemoteTitleJoin + relay_->host() : "")));
}

bool DebuggerProgram::Connect(const ConnectChoice& choice) {
  std::unique_ptr<engine::WhichEngine> whichEngine;
  std::unique_ptr<engine::RelayTransport> relay;
  std::unique_ptr<engine::CommandRunner> runner;
  std::string gameName;
  // Everything is built in locals and moved into the members only after success, so an early
  // return leaves the current runner, relay and game in place.
  if (choice.address.empty()) {
    // The locator ends the process when no game ran here: asked first.
    std::string registered;
    if (!platform::ReadRegistryString(platform::Hive::kCurrentUser, engine::WhichEngine::kEngineKey,
                                      engine::WhichEngine::kDefaultGameValue, registered) ||
        registered.empty()) {
      ShowMessageBox(frame_.get(), engine::WhichEngine::kConstructorCaption,
                     engine::WhichEngine::DefaultGameMissingText());
      return false;
    }
    whichEngine = std::make_unique<engine::WhichEngine>();
    gameName = whichEngine->GameName();
    engine::WhichEngine* which = whichEngine.get();
    // The transport captures a raw pointer into the WhichEngine object; moving the unique_ptr into
    // whichEngine_ below keeps that object where it is.
    runner = std::make_unique<engine::CommandRunner>(
        std::make_unique<engine::LocalTransport>([which] { return which->GameName(); }));
  } else {
    // The token reaches the relay's proof through the variable the
    // transport reads; an empty one leaves the token file to it.
    if (!choice.token.empty()) qputenv(engine::kTokenVariable, QByteArray::fromStdString(choice.token));
    relay = std::make_unique<engine::RelayTransport>(choice.address, engine::GameNameSource());
    if (!relay->FetchGameName(gameName)) {
      ShowMessageBox(frame_.get(), kSyntaxCaption, RelayUnreachableText(choice.address));
      return false;
    }
    // The runner's own transport takes the fetched name by value, so it does not depend on the
    // relay_ object, which is kept apart for names and syntax.
    runner = std::make_unique<engine::CommandRunner>(
        std::make_unique<engine::RelayTransport>(choice.address, [gameName] { return gameName; }));
  }
  runner->SetConnectPerRequest(true);
  // The link is pointed at the new runner before runner_ is replaced, which destroys the old one,
  // so the link never refers to a destroyed runner.
  link_->SetRunner(*runner);
  runner_ = std::move(runner);
  whichEngine_ = std::move(whichEngine);
  relay_ = std::move(relay);
  address_ = choice.address;
  gameName_ = gameName;
  LoadSyntax();
  std::string error;
  // The recent list stores only the address, or kLocalEngine, never the token.
  RememberEngine(choice.address.empty() ? kLocalEngine : choice.address, error);
  ShowTitle();
  frame_->SetGame(gameName_, relay_ ? relay_->host() : "");
  return true;
}

bool DebuggerProgram::FindGame() {
  const std::string address = engine::RelayAddress();
  address_ = address;
  if (address.empty()) {
    whichEngine_ = std::make_unique<engine::WhichEngine>();
    gameName_ = whichEngine_->GameName();
    // Here the runner takes the WhichEngine object itself.
    runner_ = std::make_unique<engine::CommandRunner>(*whichEngine_);
    return true;
  }
  relay_ = std::make_unique<engine::RelayTransport>(address, engine::GameNameSource());
  // relay_ stays set even when this fails.
  if (!relay_->FetchGameName(gameName_)) {
    ShowMessageBox(nullptr, kSyntaxCaption, RelayUnreachableText(address));
    return false;
  }
  runner_ = std::make_unique<engine::CommandRunner>(gameName_);
  return true;
}

bool DebuggerProgram::LoadSyntax() {
  if (!relay_) {
    const std::string path = engine::GameSyntaxPath(*whichEngine_);
    if (archive::LoadSyntaxDescription(path)) return true;
    ShowMessageBox(nullptr, kSyntaxCaption, engine::SyntaxLoadFailureText(path));
    return false;
  }
  // The relay's game's file, through a private copy that the loader reads.
  const std::string name = RemoteSyntaxName(address_);
  std::string bytes, error;
  bool loaded = false;
  if (relay_->FetchSyntax(bytes, error)) {
    const char* folder = std::getenv("TMPDIR");
    std::string path =
        std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") + "/vesk-syntax-XXXXXX";
    const int fd = mkstemp(path.data());
    if (fd >= 0) {
      const bool written = write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
      // It counts as loaded only when one write took every byte, the close succeeded and the
      // loader accepted the file.
      loaded = close(fd) == 0 && written && archive::LoadSyntaxDescription(path);
      // The copy is removed as soon as it has been read, whether or not loading worked.
      unlink(path.c_str());
    }
  }
  if (!loaded) ShowMessageBox(nullptr, kSyntaxCaption, engine::SyntaxLoadFailureText(name));
  return loaded;
}

CVESKDebuggerApp::CVESKDebuggerApp(int& argc, char** argv)
    : QApplication(argc, argv), program_(std::make_unique<DebuggerProgram>()) {}

CVESKDebuggerApp::~CVESKDebuggerApp() = default;

}  // namespace debugger
