// The relay between a real sample engine and clients over loopback TCP:
// the same answers as the local channel, and every fault a network client
// can bring.
#include "relay/RelayServer.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef _WIN32
#include <windows.h>
// (after windows.h, which it needs)
#include <aclapi.h>
#endif

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <list>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "console/ConsoleTexts.h"
#include "engine/CommandRunner.h"
#include "engine/EngineHost.h"
#include "engine/EngineOption.h"
#include "engine/LocalTransport.h"
#include "engine/RelayProtocol.h"
#include "engine/RelayToken.h"
#include "engine/RelayTransport.h"
#include "enginesim/EngineServerProcess.h"
#include "platform/MessageAuthentication.h"
#include "platform/NamedMutex.h"
#include "platform/SharedObject.h"
#include "platform/TcpSocket.h"
#include "relay/RelayProcess.h"
#include "relay/RelayProgram.h"
#include "relay/RelayTexts.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/InProcessProgram.h"
#include "testsupport/Programs.h"
#include "testsupport/TestFolder.h"

namespace relay {
namespace {

namespace proto = engine::relay;
namespace fs = std::filesystem;
using namespace std::chrono_literals;
using engine::CommandRunner;

#ifdef _WIN32
// Wine makes a file's DACL up from its Unix mode bits and keeps none that a
// program gives it.
bool UnderWine() {
  const HMODULE ntdll = GetModuleHandleA("ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// True when the file at `path` has a protected DACL with one entry, which
// grants the current user.
bool OnlyTheUserMayRead(const std::string& path) {
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetNamedSecurityInfoA(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl,
                            nullptr, &descriptor) != ERROR_SUCCESS)
    return false;
  SECURITY_DESCRIPTOR_CONTROL control = 0;
  DWORD revision = 0;
  void* entry = nullptr;
  HANDLE token = nullptr;
  std::vector<unsigned char> user(256);
  DWORD size = static_cast<DWORD>(user.size());
  const bool only = GetSecurityDescriptorControl(descriptor, &control, &revision) &&
                    (control & SE_DACL_PROTECTED) != 0 && dacl != nullptr && dacl->AceCount == 1 &&
                    GetAce(dacl, 0, &entry) &&
                    static_cast<ACE_HEADER*>(entry)->AceType == ACCESS_ALLOWED_ACE_TYPE &&
                    OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token) &&
                    GetTokenInformation(token, TokenUser, user.data(), size, &size) &&
                    EqualSid(&static_cast<ACCESS_ALLOWED_ACE*>(entry)->SidStart,
                             reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid);
  if (token != nullptr) CloseHandle(token);
  LocalFree(descriptor);
  return only;
}
#else
bool UnderWine() { return false; }

bool OnlyTheUserMayRead(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && (info.st_mode & 0777) == 0600;
}
#endif

constexpr char kToken[] = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";

// A client that speaks the link by hand, to send what a proper client never
// would.
class RawClient {
 public:
  explicit RawClient(uint16_t port) {
    std::string error;
    EXPECT_TRUE(socket_.Connect("127.0.0.1", port, 5s, error)) << error;
  }
  bool Send(const std::string& bytes) { return socket_.SendAll(bytes.data(), bytes.size(), 5s); }
  engine::Received Read(char& kind, std::string& body, std::chrono::milliseconds limit = 5s) {
    return engine::ReceiveFrame(socket_, reader_, kind, body, limit, limit);
  }
  // The challenge, or "" when none came.
  std::string Challenge() {
    char kind = 0;
    std::string body;
    return Read(kind, body) == engine::Received::kFrame && kind == proto::kChallenge ? body : "";
  }
  static std::string Proof(const std::string& token, const std::string& challenge) {
    const platform::Mac mac = platform::HmacSha256(token, proto::kProofLabel + challenge);
    return proto::EncodeFrame(proto::kProof, std::string(mac.begin(), mac.end()));
  }
  // Proves the token; true when the relay welcomed it.
  bool Authenticate(const std::string& token = kToken) {
    char kind = 0;
    std::string body;
    return Send(Proof(token, Challenge())) && Read(kind, body) == engine::Received::kFrame &&
           kind == proto::kWelcome;
  }
  // True when the relay closes this connection within `limit` (anything it
  // still sends is read and dropped).
  bool ClosedWithin(std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    char chunk[4096];
    for (;;) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      bool timedOut = false;
      const long got = socket_.ReceiveSome(chunk, sizeof chunk, left, timedOut);
      if (got == 0 || (got < 0 && !timedOut)) return true;
      if (timedOut) return false;
    }
  }

 private:
  platform::TcpSocket socket_;
  engine::FrameReader reader_{proto::kClientFrameLimit};
};

class RelayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gameName = "Relay " + std::to_string(getpid());
    setenv("ZOETRIANS_REGISTRY", scratch.path().string().c_str(), 1);
    setenv(engine::kTokenVariable, kToken, 1);
    StartEngine();
  }
  void TearDown() override {
    StopRelay();
    engine.Stop();
    for (const char* suffix : {"_mutex", "_request", "_result", "_mem"})
      platform::RemoveSharedObject(gameName + suffix);
    unsetenv(engine::kTokenVariable);
    unsetenv(engine::kEngineVariable);
    unsetenv("ZOETRIANS_REGISTRY");
  }

  void StartEngine() {
    std::string error;
    ASSERT_TRUE(engine.Start(gameName, scratch.path().string(), {"--capacity", "256"}, error)) << error;
  }
  // Serves the game (`options.gameName`, else this test's game) in this
  // process with `options` (timeouts and caps short enough for a test).
  void StartRelay(RelayOptions options = {}) {
    if (options.gameName.empty()) options.gameName = gameName;
    options.port = 0;
    options.token = kToken;
    server = std::make_unique<RelayServer>(options, log);
    std::string error;
    ASSERT_TRUE(server->Listen(error)) << error;
    serving = std::thread([this] { server->Run(); });
  }
  // Stops the relay and returns what it logged.
  std::string StopRelay() {
    if (server) server->Stop();
    if (serving.joinable()) serving.join();
    server.reset();
    return log.str();
  }
  std::string Address() const { return "127.0.0.1:" + std::to_string(server->port()); }
  std::unique_ptr<CommandRunner> RemoteRunner(const std::string& game = "") {
    return std::make_unique<CommandRunner>(std::make_unique<engine::RelayTransport>(
        Address(), [game = game.empty() ? gameName : game] { return game; }));
  }

  testsupport::TestFolder scratch{"relay_test"};
  std::string gameName;
  enginesim::EngineServerProcess engine;
  std::ostringstream log;  // read only once the relay has stopped
  std::unique_ptr<RelayServer> server;
  std::thread serving;
};

// Every kind of answer, through the local channel and through the relay,
// kept and per request: the same result and the same text.
TEST_F(RelayTest, AnswersAsTheLocalChannelDoes) {
  StartRelay();
  struct Case {
    const char* name;
    std::string text;
    bool withPrefix;
  };
  const Case cases[] = {
      {"output", "outs \"hello\"", true},
      {"empty text", "", true},
      {"nothing printed", "setv va00 1", true},
      {"engine's error", "blargh", true},
      {"no prefix", "outs \"x\"", false},
      {"just fits", "outs \"" + std::string(256 - 17, 'a') + "\"", true},
      {"one byte too long", "outs \"" + std::string(256 - 16, 'a') + "\"", true},
  };
  for (const bool perRequest : {true, false}) {
    CommandRunner local(gameName);
    const auto remote = RemoteRunner();
    local.SetConnectPerRequest(perRequest);
    remote->SetConnectPerRequest(perRequest);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (perRequest ? ", per request" : ", kept"));
      std::string localReply, remoteReply;
      const bool localDone = local.Execute(c.text, localReply, c.withPrefix);
      EXPECT_EQ(remote->Execute(c.text, remoteReply, c.withPrefix), localDone);
      EXPECT_EQ(remoteReply, localReply);
    }
  }
}

// The engine behind the relay stopped, killed, restarted: what a local
// client sees of the same, and the relay finds the new engine by itself.
TEST_F(RelayTest, EngineStoppedKilledOrRestartedBehindTheRelay) {
  StartRelay();
  const auto remote = RemoteRunner();
  std::string reply;
  ASSERT_TRUE(remote->Execute("outs \"first\"", reply, true)) << reply;
  engine.Stop();
  EXPECT_FALSE(remote->EngineRuns());
  EXPECT_FALSE(remote->Execute("outs \"none\"", reply, true));
  EXPECT_EQ(reply, CommandRunner::kConnectFailedText);
  StartEngine();
  EXPECT_TRUE(remote->EngineRuns());
  ASSERT_TRUE(remote->Execute("outs \"second\"", reply, true)) << reply;
  EXPECT_EQ(reply, "second");
  // Killed, leaving its objects behind, and restarted with no request in
  // between: the next request reaches the new engine.
  ASSERT_TRUE(engine.Kill().ended);
  StartEngine();
  ASSERT_TRUE(remote->Execute("outs \"third\"", reply, true)) << reply;
  EXPECT_EQ(reply, "third");
  ASSERT_TRUE(engine.Kill().ended);
  EXPECT_FALSE(remote->Execute("outs \"gone\"", reply, true));
  EXPECT_EQ(reply, CommandRunner::kConnectFailedText);
  // A relay that serves another game is no engine of this one.
  StartEngine();
  EXPECT_FALSE(RemoteRunner("Another game")->Execute("outs \"x\"", reply, true));
  EXPECT_EQ(reply, CommandRunner::kConnectFailedText);
}

TEST_F(RelayTest, ProofsThatFailAreRefusedAfterTheDelayAndLogged) {
  RelayOptions options;
  options.failedProofDelay = 300ms;
  StartRelay(options);
  RawClient first(server->port());
  const std::string firstChallenge = first.Challenge();
  ASSERT_EQ(firstChallenge.size(), proto::kChallengeSize);
  const std::string replayable = RawClient::Proof(kToken, firstChallenge);
  ASSERT_TRUE(first.Send(replayable));
  char kind = 0;
  std::string body;
  ASSERT_EQ(first.Read(kind, body), engine::Received::kFrame);
  EXPECT_EQ(kind, proto::kWelcome);

  struct Case {
    const char* name;
    std::string frame;  // in answer to the challenge; "" sends nothing
  };
  const Case cases[] = {
      {"wrong token", "wrong"},
      {"replayed proof", replayable},
      {"empty proof", proto::EncodeFrame(proto::kProof, "")},
      {"request instead of a proof", proto::EncodeFrame(proto::kRequest, "execute\nouts \"x\"")},
      {"proof of another length", proto::EncodeFrame(proto::kProof, std::string(33, 'p'))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RawClient client(server->port());
    const std::string challenge = client.Challenge();
    ASSERT_EQ(challenge.size(), proto::kChallengeSize);
    EXPECT_NE(challenge, firstChallenge);
    const auto sent = std::chrono::steady_clock::now();
    ASSERT_TRUE(client.Send(c.frame == "wrong" ? RawClient::Proof("not the token", challenge) : c.frame));
    EXPECT_TRUE(client.ClosedWithin(5s));
    EXPECT_GE(std::chrono::steady_clock::now() - sent, 300ms);
  }
  // No token at all: the client does not even try.
  unsetenv(engine::kTokenVariable);
  std::string reply;
  EXPECT_FALSE(RemoteRunner()->Execute("outs \"x\"", reply, true));
  EXPECT_EQ(reply, CommandRunner::kConnectFailedText);
  const std::string logged = StopRelay();
  size_t failures = 0;
  for (size_t at = logged.find(texts::kWrongProof); at != std::string::npos;
       at = logged.find(texts::kWrongProof, at + 1))
    ++failures;
  EXPECT_EQ(failures, std::size(cases)) << logged;
}

// Bad frames after a good proof close their own connection at once; a
// client that stops in the middle of a frame, or says nothing, is timed
// out. Another client is served all the while.
TEST_F(RelayTest, BadFramesAndStalledClientsCloseOnlyTheirConnection) {
  RelayOptions options;
  options.frameTimeout = 300ms;
  options.idleTimeout = 2s;
  StartRelay(options);
  const auto other = RemoteRunner();
  struct Case {
    const char* name;
    std::string bytes;
    const char* logged;  // why the relay closed it
  };
  const Case cases[] = {
      {"2^31-byte frame", proto::EncodeU32(0x80000000u), texts::kMalformedFrame},
      {"frame over the engine's capacity", proto::EncodeU32(257) + "R", texts::kMalformedFrame},
      {"empty frame", proto::EncodeU32(0), texts::kMalformedFrame},
      {"unknown kind", proto::EncodeFrame('?', "x"), texts::kMalformedFrame},
      {"stops inside the length", std::string("\x10\x00", 2), texts::kTimedOut},
      {"stops inside the body", proto::EncodeU32(20) + "Rexecute", texts::kTimedOut},
      {"says nothing", "", texts::kTimedOut},
  };
  std::string reply;
  ASSERT_TRUE(other->Execute("outs \"warm\"", reply, true));  // the relay knows the capacity now
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RawClient client(server->port());
    ASSERT_TRUE(client.Authenticate());
    ASSERT_TRUE(client.Send(c.bytes));
    ASSERT_TRUE(other->Execute("outs \"served\"", reply, true));
    EXPECT_EQ(reply, "served");
    EXPECT_TRUE(client.ClosedWithin(5s));
  }
  // The kept client was idle less than half the idle time between
  // requests; one idle for longer links afresh without a failure.
  std::this_thread::sleep_for(2500ms);
  EXPECT_TRUE(other->Execute("outs \"again\"", reply, true));
  const std::string logged = StopRelay();
  for (const Case& c : cases) EXPECT_NE(logged.find(c.logged), std::string::npos) << c.name;
}

TEST_F(RelayTest, ConnectionsOverTheCapAreClosedAtOnce) {
  RelayOptions options;
  options.maxConnections = 2;
  StartRelay(options);
  auto first = std::make_unique<RawClient>(server->port());
  RawClient second(server->port());
  ASSERT_TRUE(first->Authenticate());
  ASSERT_TRUE(second.Authenticate());
  RawClient third(server->port());
  EXPECT_EQ(third.Challenge(), "");
  first.reset();
  std::this_thread::sleep_for(200ms);  // the relay notices the end
  RawClient fourth(server->port());
  EXPECT_TRUE(fourth.Authenticate());
  EXPECT_NE(StopRelay().find(texts::kTooManyConnections), std::string::npos);
}

// Clients killed at any point of a request, many of them, while two others
// keep asking: each survivor gets its own reply every time, and the relay
// goes on serving.
TEST_F(RelayTest, ClientsKilledMidRequestLeaveNoReplyForOthers) {
  constexpr int kKilled = 200;
  constexpr int kWave = 20;  // killed clients alive at once, under the cap
  StartRelay();
  setenv(engine::kEngineVariable, Address().c_str(), 1);
  std::atomic<bool> killing{true};
  std::atomic<int> wrongReplies{0}, answered{0};
  auto survivor = [&](const std::string& name) {
    const auto runner = RemoteRunner();
    for (int i = 0; killing || i < 5; ++i) {
      const std::string mine = name + std::to_string(i);
      std::string reply;
      if (!runner->Execute("outs \"" + mine + "\"", reply, true) || reply != mine) ++wrongReplies;
      ++answered;
    }
  };
  std::thread a(survivor, "a"), b(survivor, "b");
  const std::vector<std::string> environment = {std::string(engine::kEngineVariable) + "=" + Address(),
                                                std::string(engine::kTokenVariable) + "=" + kToken};
  for (int done = 0; done < kKilled; done += kWave) {
    std::vector<std::unique_ptr<testsupport::ChildProcess>> wave;
    for (int i = 0; i < kWave; ++i) {
      auto console = std::make_unique<testsupport::ChildProcess>();
      std::string error;
      ASSERT_TRUE(console->Start(testsupport::ProgramPath("VESK"), {}, environment, error)) << error;
      // A request that keeps the engine busy for a while.
      console->Write("setv va00 0 reps 20000 addv va00 1 repe outv va00\n");
      wave.push_back(std::move(console));
    }
    for (size_t i = 0; i < wave.size(); ++i) {
      // Some before their request is out, most while it runs or waits.
      if (i % 4 != 0) wave[i]->ReadUntil("> ", 200ms);
      wave[i]->Signal(SIGKILL);
    }
    for (auto& console : wave) console->Wait(10s);
  }
  killing = false;
  a.join();
  b.join();
  EXPECT_EQ(wrongReplies, 0) << "of " << answered;
  std::string reply;
  EXPECT_TRUE(RemoteRunner()->Execute("outs \"after\"", reply, true));
  EXPECT_EQ(reply, "after");
}

// The relay program: its token file found by a client, and a relay killed during a request
// and restarted on its port, which its clients see as no engine and then
// as the engine again, never as a hang.
TEST_F(RelayTest, TheRelayKilledAndRestartedIsNoEngineUntilItIsBack) {
  RelayProcess relay;
  std::string error;
  ASSERT_TRUE(relay.Start(gameName, scratch.path().string(), 0, error)) << error;
  std::string path;
  ASSERT_TRUE(engine::TokenFilePath(relay.port(), path, error)) << error;
  // The token from the file, as a client on this machine finds it.
  unsetenv(engine::kTokenVariable);
  setenv(engine::kEngineVariable, relay.address().c_str(), 1);
  CommandRunner runner(gameName);
  std::string reply;
  ASSERT_TRUE(runner.Execute("outs \"before\"", reply, true)) << reply;

  // The engine kept busy by a local client that holds its mutex, so that
  // the relay's request is surely pending when the relay dies.
  platform::NamedMutex busy;
  ASSERT_TRUE(busy.Open(gameName + "_mutex"));
  ASSERT_EQ(busy.Wait(1s), platform::NamedMutex::WaitResult::kAcquired);
  std::string slowReply;
  std::thread slow([&] {
    CommandRunner other(gameName);
    other.Execute("outs \"never\"", slowReply, true);
  });
  std::this_thread::sleep_for(500ms);
  ASSERT_TRUE(relay.Kill().ended);
  slow.join();
  busy.Release();
  EXPECT_EQ(slowReply, CommandRunner::kTransactionFailedText);
  EXPECT_FALSE(runner.Execute("outs \"none\"", reply, true));
  EXPECT_EQ(reply, CommandRunner::kConnectFailedText);

  const uint16_t port = relay.port();
  ASSERT_TRUE(relay.Start(gameName, scratch.path().string(), port, error)) << error;
  ASSERT_TRUE(runner.Execute("outs \"after\"", reply, true)) << reply;
  EXPECT_EQ(reply, "after");
  relay.Stop();
  // A relay stopped by a control event takes its token with it. (A test on
  // Windows can end a child only as TerminateProcess does, which no
  // program outlives to clean up after itself.)
  if (!testsupport::kOnWindows) {
    EXPECT_FALSE(fs::exists(path)) << "a stopped relay takes its token with it";
  }
}

// VESK told the relay's address by its option (its token from the
// environment): the engine's reply, or the console's connection failure
// when no relay is there.
TEST_F(RelayTest, TheConsoleFollowsItsEngineOption) {
  StartRelay();
  struct Case {
    const char* name;
    std::string address;
    int exitCode;
    std::string afterTrying;
  };
  const Case cases[] = {
      {"a relay", Address(), 0, "Connected to engine.  Press CTRL-Break to exit.\n\n> hello\n> \n"},
      {"no relay", "127.0.0.1:" + std::to_string(FreePort()), 1,
       "Failed to connect to " + gameName + " engine, result code 1\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::ChildProcess console;
    std::string error;
    ASSERT_TRUE(console.Start(testsupport::ProgramPath("VESK"), {"--engine", c.address, "--game", gameName}, {},
                              error))
        << error;
    console.Write("outs \"hello\"\n");
    console.CloseInput();
    EXPECT_TRUE(console.ReadToEnd(30s));
    const testsupport::ChildProcess::Ending ending = console.Wait(10s);
    EXPECT_EQ(ending.exitCode, c.exitCode);
    // (The Windows console program ends its lines with CR LF.)
    std::string output = console.output();
    std::erase(output, '\r');
    EXPECT_EQ(output, std::string(console::kBanner) + "\nTrying to connect to " + gameName + "...\n" + c.afterTrying);
  }
}

// The relay program's token: a new one at each start, in a file that only
// its user can read.
TEST_F(RelayTest, TheTokenFileIsItsUsersAlone) {
  if (UnderWine())
    GTEST_SKIP() << "Wine keeps no security descriptor that a program gives a file; it makes one up from "
                    "the Unix mode bits";
  RelayProcess relay;
  std::string error, path;
  ASSERT_TRUE(relay.Start(gameName, scratch.path().string(), 0, error)) << error;
  ASSERT_TRUE(engine::TokenFilePath(relay.port(), path, error)) << error;
  EXPECT_TRUE(OnlyTheUserMayRead(path)) << path;
  const std::string first = relay.Token();
  EXPECT_EQ(first.size(), 2 * engine::kTokenBytes);
  relay.Kill();
  ASSERT_TRUE(relay.Start(gameName, scratch.path().string(), relay.port(), error)) << error;
  EXPECT_TRUE(OnlyTheUserMayRead(path)) << path;
  EXPECT_EQ(relay.Token().size(), 2 * engine::kTokenBytes);
  EXPECT_NE(relay.Token(), first);
}

TEST_F(RelayTest, ArgumentsThatCannotServeAreRefused) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;
  };
  // clang-format off
  const Case cases[] = {
      {{"--listen", "0.0.0.0:47611"}, kRelayBadArguments,
       "zoetrians-relay: 0.0.0.0:47611 is not a loopback address; the link is not encrypted, so listening there "
       "needs --allow-remote (or reach the relay through an SSH tunnel, see its README)\n"},
      {{"--listen", "127.0.0.1"}, kRelayBadArguments,
       std::string("zoetrians-relay: 127.0.0.1 is not ADDR:PORT\n") + texts::kUsage},
      {{"--listen", "127.0.0.1:70000"}, kRelayBadArguments,
       std::string("zoetrians-relay: 127.0.0.1:70000 is not ADDR:PORT\n") + texts::kUsage},
      {{"--game"}, kRelayBadArguments, texts::kUsage},
      {{"--verbose"}, kRelayBadArguments, texts::kUsage},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    std::vector<std::string> args = c.args;
    args.insert(args.begin(), {"--game", gameName});
    const testsupport::ProgramRun run = testsupport::RunInProcess(RunRelay, args, "");
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.out, "");
  }
}


// An engine in this process whose requests take as long as they say:
// "hold N" is answered "held" after N ms, "wait" is answered once Release
// is called; anything else is answered with itself at once.
class HeldEngine {
 public:
  ~HeldEngine() {
    Release();
    stopping_ = true;
    if (serving_.joinable()) serving_.join();
  }
  bool Start(const std::string& game, std::string& error) {
    if (!host_.Create(game, 256, error)) return false;
    serving_ = std::thread([this] {
      while (!stopping_) host_.ServeOne([this](std::string_view request) { return Answer(request); }, 100ms);
    });
    return true;
  }
  // True once a "wait" request is with the engine.
  bool Holding(std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, limit, [this] { return holding_; });
  }
  void Release() {
    std::lock_guard<std::mutex> lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }

 private:
  engine::EngineReply Answer(std::string_view request) {
    if (request.starts_with(CommandRunner::kExecutePrefix)) request.remove_prefix(8);
    if (request.starts_with("hold ")) {
      std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(std::string(request.substr(5)))));
      return {0, "held"};
    }
    if (request == "wait") {
      std::unique_lock<std::mutex> lock(mutex_);
      holding_ = true;
      changed_.notify_all();
      changed_.wait_for(lock, 60s, [this] { return released_; });
      return {0, "released"};
    }
    return {0, std::string(request)};
  }

  engine::EngineHost host_;
  std::thread serving_;
  std::atomic<bool> stopping_{false};
  std::mutex mutex_;
  std::condition_variable changed_;
  bool holding_ = false;
  bool released_ = false;
};

// Passes connections through to a relay until told to fall silent: then the
// connections it holds stay open and carry nothing either way, as a link to
// a relay killed while its system kept the socket open, or to a host that
// vanished without a reset. Connections made after that pass again.
class SilencingProxy {
 public:
  ~SilencingProxy() {
    stopping_ = true;
    listener_.Shutdown();
    if (accepting_.joinable()) accepting_.join();
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& pair : pairs_) {
      pair->client.Shutdown();
      pair->relay.Shutdown();
      pair->thread.join();
    }
  }
  bool Start(uint16_t relayPort, std::string& error) {
    if (!listener_.Listen("127.0.0.1", 0, error)) return false;
    accepting_ = std::thread([this, relayPort] {
      while (!stopping_) {
        platform::TcpSocket client = listener_.Accept(100ms);
        if (!client.isOpen()) continue;
        auto pair = std::make_unique<Pair>();
        pair->client = std::move(client);
        std::string failure;
        if (!pair->relay.Connect("127.0.0.1", relayPort, 5s, failure)) continue;
        Pair& passing = *pair;
        std::lock_guard<std::mutex> lock(mutex_);
        pairs_.push_back(std::move(pair));
        passing.thread = std::thread([this, &passing] { Pass(passing); });
      }
    });
    return true;
  }
  uint16_t port() const { return listener_.port(); }
  std::string Address() const { return "127.0.0.1:" + std::to_string(port()); }
  // Every connection made so far falls silent for good.
  void Silence() {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& pair : pairs_) pair->silent = true;
  }
  // Bytes passed from the relay to its clients so far.
  size_t FromRelay() const { return fromRelay_; }

 private:
  struct Pair {
    platform::TcpSocket client, relay;
    std::atomic<bool> silent{false};
    std::thread thread;
  };
  void Pass(Pair& pair) {
    char chunk[4096];
    while (!stopping_) {
      if (pair.silent) {
        std::this_thread::sleep_for(10ms);
        continue;
      }
      for (const bool up : {true, false}) {
        platform::TcpSocket& from = up ? pair.client : pair.relay;
        platform::TcpSocket& to = up ? pair.relay : pair.client;
        bool timedOut = false;
        const long got = from.ReceiveSome(chunk, sizeof chunk, 10ms, timedOut);
        if (got < 0 && timedOut) continue;
        if (pair.silent) break;  // what came once silent is lost on the way
        if (got <= 0 || !to.SendAll(chunk, static_cast<size_t>(got), 5s)) {
          pair.client.Shutdown();
          pair.relay.Shutdown();
          return;
        }
        if (!up) fromRelay_ += static_cast<size_t>(got);
      }
    }
  }

  platform::TcpListener listener_;
  std::thread accepting_;
  std::atomic<bool> stopping_{false};
  std::atomic<size_t> fromRelay_{0};
  std::mutex mutex_;  // guards pairs_
  std::list<std::unique_ptr<Pair>> pairs_;
};

// A relay whose requests the engine holds, reached with a short silence
// limit and frequent progress.
class RelaySilenceTest : public RelayTest {
 protected:
  static constexpr std::chrono::milliseconds kSilence{1000};

  void SetUp() override {
    RelayTest::SetUp();
    heldGame = gameName + " held";
    std::string error;
    ASSERT_TRUE(held.Start(heldGame, error)) << error;
  }
  void StartHeldRelay(std::chrono::milliseconds progressInterval) {
    RelayOptions options;
    options.gameName = heldGame;
    options.progressInterval = progressInterval;
    StartRelay(options);
  }
  // A kept runner of the held game through the relay at `address`.
  std::unique_ptr<CommandRunner> KeptRunner(const std::string& address) {
    auto runner = std::make_unique<CommandRunner>(
        std::make_unique<engine::RelayTransport>(address, [game = heldGame] { return game; }, kSilence));
    runner->SetConnectPerRequest(false);
    return runner;
  }

  std::string heldGame;
  HeldEngine held;
};

// An engine that takes several silence limits over a request: its reply
// still comes while the relay sends progress, and without progress the
// client gives the relay up as gone.
TEST_F(RelaySilenceTest, ASlowEngineIsWaitedForWhileProgressComes) {
  struct Case {
    const char* name;
    std::chrono::milliseconds progressInterval;
    bool replied;
    const char* reply;
  };
  const Case cases[] = {
      {"progress every 50 ms", 50ms, true, "held"},
      {"no progress", std::chrono::hours(1), false, CommandRunner::kConnectFailedText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartHeldRelay(c.progressInterval);
    std::string reply;
    EXPECT_EQ(KeptRunner(Address())->Execute("hold " + std::to_string(3 * kSilence.count()), reply, true),
              c.replied);
    EXPECT_EQ(reply, c.reply);
    StopRelay();
  }
}

// Asking whether an engine runs while another client's request holds the
// engine for longer than the silence limit: the answer waits its turn.
TEST_F(RelaySilenceTest, AnOpenWaitsItsTurnBehindALongRequest) {
  StartHeldRelay(50ms);
  const auto holder = KeptRunner(Address());
  std::string reply;
  std::thread holding([&] { EXPECT_TRUE(holder->Execute("wait", reply, true)) << reply; });
  ASSERT_TRUE(held.Holding(10s));
  std::atomic<bool> answered{false};
  std::thread asking([&] {
    EXPECT_TRUE(KeptRunner(Address())->EngineRuns());
    answered = true;
  });
  std::this_thread::sleep_for(3 * kSilence);
  EXPECT_FALSE(answered) << "answered before the engine was free";
  held.Release();
  asking.join();
  holding.join();
  EXPECT_EQ(reply, "released");
}

// A kept link that falls silent, with the relay's socket still open: the
// request fails within the silence limit, as "no engine" when nothing came
// back for it and as "not answered" when the relay had it, and the next
// request links afresh.
TEST_F(RelaySilenceTest, ASilentLinkFailsItsRequestAndIsReplaced) {
  StartHeldRelay(50ms);
  struct Case {
    const char* name;
    bool duringRequest;  // silent once progress came, else before the request
    const char* failure;
  };
  const Case cases[] = {
      {"silent while idle", false, CommandRunner::kConnectFailedText},
      {"silent during the request", true, CommandRunner::kTransactionFailedText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SilencingProxy proxy;
    std::string error;
    ASSERT_TRUE(proxy.Start(server->port(), error)) << error;
    const auto runner = KeptRunner(proxy.Address());
    std::string reply;
    ASSERT_TRUE(runner->Execute("before", reply, true)) << reply;
    if (c.duringRequest) {
      std::thread asking([&] { EXPECT_FALSE(runner->Execute("wait", reply, true)); });
      ASSERT_TRUE(held.Holding(10s));
      const size_t before = proxy.FromRelay();
      for (int i = 0; i < 1000 && proxy.FromRelay() == before; ++i) std::this_thread::sleep_for(10ms);
      EXPECT_GT(proxy.FromRelay(), before) << "no progress came";
      proxy.Silence();
      asking.join();
      held.Release();
    } else {
      proxy.Silence();
      EXPECT_FALSE(runner->Execute("none", reply, true));
    }
    EXPECT_EQ(reply, c.failure);
    ASSERT_TRUE(runner->Execute("after", reply, true)) << reply;
    EXPECT_EQ(reply, "after");
  }
}

}  // namespace
}  // namespace relay
