/*
 * Serves one engine to TCP clients. Run's thread accepts connections; each connection gets a
 * thread that runs Serve, which authenticates and then loops through receive, Answer and Send; a
 * further thread, TellPending, sends progress frames. connections_ and stopping_ are shared under
 * connectionsMutex_. Engine access is serialised by engineMutex_. Each connection's sendMutex
 * keeps answers and progress frames apart. requestLimit_ is refreshed from the engine's capacity
 * after each open or request, and Serve uses it as the frame size limit. Stop wakes every wait,
 * and the destructor joins every connection thread.
 */
#include "relay/RelayServer.h"

#include <ostream>
#include <utility>

#include "engine/FrameReader.h"
#include "engine/WhichEngine.h"
#include "platform/MessageAuthentication.h"
#include "platform/RegistryStore.h"
#include "platform/RegularFile.h"
#include "relay/RelayTexts.h"

namespace relay {

namespace proto = engine::relay;
using std::chrono::milliseconds;

namespace {

constexpr char kSyntaxFileName[] = "vesk.syntax";

}  // namespace

// options_ is declared and initialised before local_, so the lambda copies the moved-in game name.
// local_ is initialised before runner_, which takes ownership of the same transport.
RelayServer::RelayServer(RelayOptions options, std::ostream& log)
    : options_(std::move(options)),
      log_(log),
      local_(new engine::LocalTransport([game = options_.gameName] { return game; })),
      runner_(std::unique_ptr<engine::EngineTransport>(local_)) {
  runner_.SetConnectPerRequest(false);
  local_->SetReopenStale(true);
}

// Stop shuts every socket first, so each Serve returns and the joins below finish. Threads already
// done but not yet reaped are joined here as well.
RelayServer::~RelayServer() {
  Stop();
  std::lock_guard<std::mutex> lock(connectionsMutex_);
  for (auto& connection : connections_) {
    if (connection->thread.joinable()) connection->thread.join();
  }
}

bool RelayServer::Listen(std::string& error) { return listener_.Listen(options_.host, options_.port, error); }

// Both Accept and TellPending return only after Stop, so this join cannot outlast Stop.
void RelayServer::Run() {
  std::thread progress([this] { TellPending(); });
  Accept();
  progress.join();
}

void RelayServer::Accept() {
  for (;;) {
    // The one-second accept timeout lets the loop re-check stopping_ and reap finished connections
    // even when no client arrives.
    platform::TcpSocket socket = listener_.Accept(milliseconds(1000));
    std::lock_guard<std::mutex> lock(connectionsMutex_);
    if (stopping_) return;
    // Counts the connections whose threads are still running. Example: with maxConnections 2 and
    // two live clients, a third socket is closed unserved.
    const size_t served = Reap();
    if (!socket.isOpen()) continue;
    if (served >= static_cast<size_t>(options_.maxConnections)) {
      Log(socket.PeerName() + texts::kTooManyConnections);
      continue;  // closed as it goes out of scope
    }
    auto connection = std::make_unique<Connection>();
    connection->socket = std::move(socket);
    // The reference is taken before the move. The unique_ptr keeps the Connection at a fixed
    // address, so the thread's reference stays valid until Reap joins and erases it.
    Connection& served_ = *connection;
    connections_.push_back(std::move(connection));
    served_.thread = std::thread([this, &served_] {
      Serve(served_);
      // Closed for the peer at once; the descriptor goes when reaped.
      served_.socket.Shutdown();
      served_.done = true;
    });
  }
}

// stopping_ is set under the same lock Accept checks, so no connection is added after its socket
// would have been shut. Shutdown wakes Serve threads blocked in receive, notify_all wakes
// TellPending and Pause, and the listener's shutdown ends Accept's wait.
void RelayServer::Stop() {
  {
    std::lock_guard<std::mutex> lock(connectionsMutex_);
    stopping_ = true;
    for (auto& connection : connections_) connection->socket.Shutdown();
  }
  stopped_.notify_all();
  listener_.Shutdown();
}

void RelayServer::TellPending() {
  const std::string frame = proto::EncodeFrame(proto::kProgress, "");
  // Under the connections' lock, so that none is reaped meanwhile.
  std::unique_lock<std::mutex> lock(connectionsMutex_);
  // The predicate ends the loop once stopping_ is set; each plain timeout runs one round of
  // progress.
  while (!stopped_.wait_for(lock, options_.progressInterval, [this] { return stopping_; })) {
    const auto now = std::chrono::steady_clock::now();
    for (auto& connection : connections_) {
      // A connection busy sending has its answer out already; one pending
      // for less than an interval most likely has it soon, so the quick
      // requests go without progress.
      std::unique_lock<std::mutex> sending(connection->sendMutex, std::try_to_lock);
      // try_to_lock never blocks on a connection that is sending, so connectionsMutex_ is not held
      // through someone else's send.
      if (!sending.owns_lock() || !connection->pending ||
          now - connection->pendingSince < options_.progressInterval)
        continue;
      // A client that reads has room for five bytes at once. One that has
      // stopped reading gets no frame cut short, which would garble its
      // link: it is closed instead.
      if (!connection->socket.SendAll(frame.data(), frame.size(), milliseconds(0)))
        connection->socket.Shutdown();
    }
  }
}

// Takes sendMutex because TellPending reads pending and pendingSince under it.
void RelayServer::BeginPending(Connection& connection) {
  std::lock_guard<std::mutex> lock(connection.sendMutex);
  connection.pending = true;
  connection.pendingSince = std::chrono::steady_clock::now();
}

bool RelayServer::Send(Connection& connection, const std::string& frame) {
  std::lock_guard<std::mutex> lock(connection.sendMutex);
  // pending is cleared under the same lock as the send, so no progress frame can follow or split
  // the answer.
  connection.pending = false;
  return connection.socket.SendAll(frame.data(), frame.size(), options_.frameTimeout);
}

// The caller holds connectionsMutex_. Each join is short, because done is the thread's last step.
size_t RelayServer::Reap() {
  size_t served = 0;
  for (auto it = connections_.begin(); it != connections_.end();) {
    if ((*it)->done) {
      (*it)->thread.join();
      it = connections_.erase(it);
    } else {
      ++served;
      ++it;
    }
  }
  return served;
}

void RelayServer::Log(const std::string& line) {
  std::lock_guard<std::mutex> lock(logMutex_);
  log_ << texts::kProgram << ": " << line << std::endl;
}

void RelayServer::Pause(milliseconds delay) {
  std::unique_lock<std::mutex> lock(connectionsMutex_);
  // wait_for releases the lock while waiting, and returns early once Stop sets stopping_.
  stopped_.wait_for(lock, delay, [this] { return stopping_; });
}

bool RelayServer::Authenticate(Connection& connection, const std::string& peer, engine::FrameReader& reader) {
  // Each connection gets a fresh random challenge, so a proof made for one connection does not
  // verify on another.
  const std::string challenge = platform::RandomBytes(proto::kChallengeSize);
  const std::string frame = proto::EncodeFrame(proto::kChallenge, challenge);
  if (!connection.socket.SendAll(frame.data(), frame.size(), options_.frameTimeout)) return false;
  char kind = 0;
  std::string proof;
  const engine::Received received = engine::ReceiveFrame(connection.socket, reader, kind, proof,
                                                         options_.frameTimeout, options_.frameTimeout);
  // A peer that closes is dropped without delay or log; a timeout, a malformed frame or a wrong
  // frame falls through to the failed-proof path.
  if (received == engine::Received::kClosed) return false;
  const platform::Mac expected = platform::HmacSha256(options_.token, proto::kProofLabel + challenge);
  platform::Mac given{};
  const bool shaped =
      received == engine::Received::kFrame && kind == proto::kProof && proof.size() == given.size();
  if (shaped) std::copy(proof.begin(), proof.end(), given.begin());
  if (!shaped || !platform::SameMac(given, expected)) {
    // No hint what was wrong, and no quick second guess.
    Pause(options_.failedProofDelay);
    Log(peer + texts::kWrongProof);
    return false;
  }
  // The welcome body is the idle timeout in seconds as a u32, then the current request limit as a
  // u32, then the game name.
  const std::string welcome = proto::EncodeU32(static_cast<uint32_t>(options_.idleTimeout.count())) +
                              proto::EncodeU32(requestLimit_) + options_.gameName;
  const std::string answer = proto::EncodeFrame(proto::kWelcome, welcome);
  return connection.socket.SendAll(answer.data(), answer.size(), options_.frameTimeout);
}

void RelayServer::Serve(Connection& connection) {
  const std::string peer = connection.socket.PeerName();
  // Before the proof nothing longer than a proof is read.
  engine::FrameReader reader(1 + static_cast<uint32_t>(platform::kMacSize));
  if (!Authenticate(connection, peer, reader)) return;
  for (;;) {
    // Reset before every frame, because Answer may have changed requestLimit_ once the engine's
    // capacity was known.
    reader.SetLimit(requestLimit_);
    char kind = 0;
    std::string body;
    switch (engine::ReceiveFrame(connection.socket, reader, kind, body, options_.idleTimeout,
                                 options_.frameTimeout)) {
      case engine::Received::kFrame:
        if (Answer(connection, peer, kind, body)) continue;
        return;
      case engine::Received::kMalformed: Log(peer + texts::kMalformedFrame); return;
      case engine::Received::kTimedOut: Log(peer + texts::kTimedOut); return;
      case engine::Received::kClosed: return;
    }
  }
}

bool RelayServer::Answer(Connection& connection, const std::string& peer, char kind,
                         const std::string& body) {
  std::string answer;
  if (kind == proto::kRequest) {
    uint32_t status = 0;
    std::string reply;
    engine::ExchangeOutcome outcome;
    // Marked pending before waiting for engineMutex_, so time spent queued behind another client's
    // request also earns progress frames.
    BeginPending(connection);
    {
      std::lock_guard<std::mutex> lock(engineMutex_);
      outcome = runner_.Forward(body, status, reply);
      const uint32_t capacity = local_->Capacity();
      // A capacity of 0 falls back to the protocol's default limit.
      requestLimit_ = capacity > 0 ? capacity : proto::kDefaultRequestLimit;
    }
    answer = proto::EncodeFrame(
        proto::kReply, std::string(1, static_cast<char>(outcome)) + proto::EncodeU32(status) + reply);
  } else if (kind == proto::kOpen) {
    bool runs;
    BeginPending(connection);
    {
      std::lock_guard<std::mutex> lock(engineMutex_);
      runs = runner_.EngineRuns();
      const uint32_t capacity = local_->Capacity();
      requestLimit_ = capacity > 0 ? capacity : proto::kDefaultRequestLimit;
    }
    answer = proto::EncodeFrame(proto::kOpenAnswer, std::string(1, runs ? '\1' : '\0'));
  } else if (kind == proto::kSyntax && body.empty()) {
    std::string bytes;
    const bool found = ReadSyntax(bytes);
    // The body is one flag byte, 1 when found, followed by either the file's bytes or the reason
    // it could not be read.
    answer = proto::EncodeFrame(proto::kSyntaxAnswer, std::string(1, found ? '\1' : '\0') + bytes);
  } else {
    Log(peer + texts::kMalformedFrame);
    return false;
  }
  // A client that stopped reading is dropped after the frame time; one
  // that has gone simply misses its answer.
  return Send(connection, answer);
}

bool RelayServer::ReadSyntax(std::string& bytes) const {
  std::string folder;
  platform::ReadRegistryString(platform::Hive::kLocalMachine,
                               engine::WhichEngine::kGameKeyPrefix + options_.gameName,
                               engine::WhichEngine::kMainDirectoryValue, folder);
  // The folder and the file name are joined with no separator added.
  const std::string path = folder + kSyntaxFileName;
  std::string reason;
  // Two bytes below the client frame limit leave room for the frame's kind byte and the found
  // flag.
  if (platform::ReadRegularFile(path, proto::kClientFrameLimit - 2, bytes, reason) ==
      platform::FileRead::kRead)
    return true;
  bytes = texts::kNoSyntax + path + ": " + reason;
  return false;
}

}  // namespace relay
