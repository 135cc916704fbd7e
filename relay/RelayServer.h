#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <iosfwd>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "engine/CommandRunner.h"
#include "engine/FrameReader.h"
#include "engine/LocalTransport.h"
#include "engine/RelayProtocol.h"
#include "platform/TcpSocket.h"

namespace relay {

// How a relay serves.
struct RelayOptions {
  std::string gameName;  // the game whose engine it serves
  std::string host = "127.0.0.1";
  uint16_t port = engine::relay::kDefaultPort;  // 0: any free port
  std::string token;                            // what a client's proof is keyed with
  // A connection that sends nothing for this long is closed.
  std::chrono::seconds idleTimeout{300};
  // A frame once begun must be complete within this; a connection that
  // stops in the middle of one (or a peer that vanished) is closed.
  std::chrono::milliseconds frameTimeout{10000};
  std::chrono::milliseconds failedProofDelay = engine::relay::kFailedProofDelay;
  // Once a client's open or request has waited this long for the engine
  // (or for another client's turn), it is sent a progress frame, and again
  // every interval, so that it can tell a slow engine from a relay that
  // has gone.
  std::chrono::milliseconds progressInterval = engine::relay::kProgressInterval;
  // Connections served at once; a further one is closed at once.
  int maxConnections = 32;
};

// The relay: serves one game's engine, as an ordinary client of its local
// channel, to clients on TCP (engine/RelayProtocol.h). Each connection has
// a thread of its own; one lock lets one request at a time reach the
// engine, as the engine's own mutex does for its local clients. A reply
// goes only to the connection that asked; a connection that has gone by
// then gets none, and the next one asks afresh. The engine connection is
// kept, and reopened before a request when the engine ended or was
// restarted since. While Run serves, one more thread sends progress frames
// to the connections whose answer is pending.
class RelayServer {
 public:
  // Log lines (connections refused, failed proofs, malformed frames,
  // timeouts) go to `log`, which must outlive the server.
  RelayServer(RelayOptions options, std::ostream& log);
  // Stops and waits for every connection's thread.
  ~RelayServer();
  RelayServer(const RelayServer&) = delete;
  RelayServer& operator=(const RelayServer&) = delete;

  // Listens. False with the reason in `error`.
  bool Listen(std::string& error);
  // The port listened on (the chosen one when asked for 0).
  uint16_t port() const { return listener_.port(); }
  // Accepts and serves connections until Stop.
  void Run();
  // Ends Run and every connection; safe from any thread.
  void Stop();

 private:
  struct Connection {
    platform::TcpSocket socket;
    std::thread thread;
    std::atomic<bool> done{false};
    // Held for every frame sent once the client is welcomed, so that a
    // progress frame never lands inside an answer.
    std::mutex sendMutex;
    bool pending = false;  // guarded by sendMutex: an answer is being worked out for the engine
    std::chrono::steady_clock::time_point pendingSince;  // guarded by sendMutex
  };

  // Accepts until Stop.
  void Accept();
  // Sends progress frames to the pending connections every interval until Stop.
  void TellPending();
  void Serve(Connection& connection);
  // The proof exchange; true when the client proved the token.
  bool Authenticate(Connection& connection, const std::string& peer, engine::FrameReader& reader);
  // Answers one frame; false when the connection is to close (a frame of
  // no known kind is logged as malformed).
  bool Answer(Connection& connection, const std::string& peer, char kind, const std::string& body);
  // Marks `connection` as waiting for the engine, until Send.
  void BeginPending(Connection& connection);
  // Sends `frame` as the answer it was waiting for; false when the client
  // did not take it in time.
  bool Send(Connection& connection, const std::string& frame);
  // The game's syntax file: its bytes, or false and the reason.
  bool ReadSyntax(std::string& bytes) const;
  void Log(const std::string& line);
  // Waits `delay` unless the server stops first.
  void Pause(std::chrono::milliseconds delay);
  // Joins the threads of finished connections; the number still served.
  size_t Reap();

  const RelayOptions options_;
  std::ostream& log_;
  std::mutex logMutex_;
  platform::TcpListener listener_;

  std::mutex engineMutex_;         // one request at a time; guards runner_ and local_
  engine::LocalTransport* local_;  // owned by runner_
  engine::CommandRunner runner_;
  std::atomic<uint32_t> requestLimit_{engine::relay::kDefaultRequestLimit};

  std::mutex connectionsMutex_;  // guards connections_ and stopping_
  std::condition_variable stopped_;
  bool stopping_ = false;
  std::list<std::unique_ptr<Connection>> connections_;
};

}  // namespace relay
