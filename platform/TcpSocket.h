#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// TCP for the relay and its clients. A header of its own so that each
// system's socket calls stand in a file of their own beside it
// (TcpSocket_posix.cpp, TcpSocket_windows.cpp over Winsock). Sockets are
// not inherited by child processes and never raise SIGPIPE. Failures are
// told in the same words on both systems ("Connection refused").

// What the system calls a socket: a descriptor, or Winsock's SOCKET.
#ifdef _WIN32
using SocketHandle = uintptr_t;
inline constexpr SocketHandle kNoSocket = ~SocketHandle{0};  // INVALID_SOCKET
#else
using SocketHandle = int;
inline constexpr SocketHandle kNoSocket = -1;
#endif

// Splits "HOST:PORT" ("[::1]:PORT" for an IPv6 address) into its parts.
// False when the host is empty or the port is not a number from 1 to 65535.
bool ParseHostPort(std::string_view text, std::string& host, uint16_t& port);

// True when every address `host` names is a loopback address (127.0.0.0/8,
// ::1, or a name that resolves only to those). False when it does not
// resolve.
bool IsLoopbackHost(const std::string& host);

// One connected TCP socket. Not copyable; movable. Not thread-safe, except
// that Shutdown may come from another thread to end a blocking call.
class TcpSocket {
 public:
  TcpSocket() = default;
  // Takes ownership of the connected socket `fd`.
  explicit TcpSocket(SocketHandle fd) : fd_(fd) {}
  ~TcpSocket() { Close(); }
  TcpSocket(const TcpSocket&) = delete;
  TcpSocket& operator=(const TcpSocket&) = delete;
  TcpSocket(TcpSocket&& other) noexcept : fd_(other.fd_) { other.fd_ = kNoSocket; }
  TcpSocket& operator=(TcpSocket&& other) noexcept;

  // Connects to `host`:`port` (each address the name resolves to in turn),
  // each attempt taking at most `limit`. Turns on keep-alive probes, so that
  // a peer that vanished without closing is noticed within half a minute,
  // and sends small writes at once. False, closed, with the reason in
  // `error`, when no address accepts.
  bool Connect(const std::string& host, uint16_t port, std::chrono::milliseconds limit, std::string& error);

  // Sends all `size` bytes of `data`; false when the peer has gone or the
  // bytes did not all leave within `limit`.
  bool SendAll(const void* data, size_t size, std::chrono::milliseconds limit);

  // Waits at most `limit` (no limit when negative) for bytes and receives
  // up to `size` of them. Returns the count; 0 when the peer closed; -1 on
  // a failure or when `limit` passed (`timedOut` tells which).
  long ReceiveSome(void* data, size_t size, std::chrono::milliseconds limit, bool& timedOut);

  // True when bytes wait to be read or the peer has closed or failed: a link
  // that was idle is no longer safe to reuse then. Does not wait.
  bool ReadableOrClosed() const;

  // Ends both directions; a ReceiveSome blocked in another thread returns.
  void Shutdown();
  void Close();
  bool isOpen() const { return fd_ != kNoSocket; }
  // The peer's address as text ("127.0.0.1:51234"), for logs.
  std::string PeerName() const;

 private:
  SocketHandle fd_ = kNoSocket;
#ifdef _WIN32
  // Set by Shutdown: a wait in another thread, which Winsock does not
  // promise to end when the socket is shut down under it, sees it within
  // one slice of its wait.
  std::atomic<bool> shutDown_{false};
#endif
};

// A listening TCP socket. Not copyable; movable.
class TcpListener {
 public:
  TcpListener() = default;
  ~TcpListener() { Close(); }
  TcpListener(const TcpListener&) = delete;
  TcpListener& operator=(const TcpListener&) = delete;

  // Listens on `host` (a numeric address or a name) and `port` (0: any free
  // port). False with the reason in `error`.
  bool Listen(const std::string& host, uint16_t port, std::string& error);
  // Waits at most `limit` for a connection; an empty socket when none came
  // or the listener was shut down.
  TcpSocket Accept(std::chrono::milliseconds limit);
  // Makes a waiting and every later Accept return at once; safe from
  // another thread or a signal handler.
  void Shutdown();
  void Close();
  uint16_t port() const { return port_; }

 private:
  SocketHandle fd_ = kNoSocket;
#ifdef _WIN32
  std::atomic<bool> shutDown_{false};  // set by Shutdown; Accept waits in short slices
#else
  int wake_[2] = {-1, -1};  // a pipe whose write end Shutdown writes to
#endif
  uint16_t port_ = 0;  // the port actually bound
};

}  // namespace platform
