// Winsock's half of TcpSocket.h. Sockets stay non-blocking for their whole
// life; every wait is a select() with a time limit, cut into slices so that
// a Shutdown from another thread is seen promptly whatever Winsock does
// with a socket shut down under a waiting select.
#include <winsock2.h>
#include <ws2tcpip.h>
#include <mstcpip.h>
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>

#include "platform/TcpAddresses.h"
#include "platform/TcpSocket.h"
#include "platform/WindowsHandle.h"

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// The longest single wait; Shutdown is noticed within it.
constexpr milliseconds kSlice{100};

// The words the POSIX half gives for the same failures, so that a message
// reads the same on either system; the system's own text for the rest.
std::string Reason(int code) {
  struct Known {
    int code;
    const char* text;
  };
  static constexpr Known kKnown[] = {
      {WSAECONNREFUSED, "Connection refused"},
      {WSAETIMEDOUT, "Connection timed out"},
      {WSAEADDRINUSE, "Address already in use"},
      {WSAEADDRNOTAVAIL, "Cannot assign requested address"},
      {WSAEACCES, "Permission denied"},
      {WSAENETUNREACH, "Network is unreachable"},
      {WSAEHOSTUNREACH, "No route to host"},
      {WSAECONNRESET, "Connection reset by peer"},
      {WSAEAFNOSUPPORT, "Address family not supported by protocol"},
      {WSAHOST_NOT_FOUND, "Name or service not known"},
      {WSANO_DATA, "No address associated with hostname"},
      {WSATRY_AGAIN, "Temporary failure in name resolution"},
  };
  for (const Known& known : kKnown) {
    if (known.code == code) return known.text;
  }
  return SystemMessage(static_cast<unsigned long>(code));
}

// A new socket of `entry`'s kind that child processes do not inherit and
// that never blocks.
SOCKET NewSocket(const addrinfo* entry) {
  const SOCKET s = ::socket(entry->ai_family, entry->ai_socktype, entry->ai_protocol);
  if (s == INVALID_SOCKET) return s;
  ::SetHandleInformation(reinterpret_cast<HANDLE>(s), HANDLE_FLAG_INHERIT, 0);
  u_long on = 1;
  ::ioctlsocket(s, FIONBIO, &on);
  return s;
}

enum class Wait { kReady, kTimedOut, kShutDown };

// Waits until `s` is readable (or, with `write`, writable; a failed
// connect shows as an exception), `limit` has passed from `start` (no
// limit when negative), or `shutDown` is set.
Wait WaitFor(SOCKET s, bool write, milliseconds limit, Clock::time_point start,
             const std::atomic<bool>* shutDown) {
  for (;;) {
    if (shutDown != nullptr && *shutDown) return Wait::kShutDown;
    milliseconds slice = kSlice;
    if (limit.count() >= 0) {
      const auto left = std::chrono::duration_cast<milliseconds>(start + limit - Clock::now());
      if (left.count() <= 0) {
        slice = milliseconds(0);
      } else {
        slice = std::min(slice, left);
      }
    }
    fd_set ready, failed;
    FD_ZERO(&ready);
    FD_ZERO(&failed);
    FD_SET(s, &ready);
    FD_SET(s, &failed);
    timeval time{static_cast<long>(slice.count() / 1000), static_cast<long>(slice.count() % 1000 * 1000)};
    const int count = ::select(0, write ? nullptr : &ready, write ? &ready : nullptr, &failed, &time);
    if (count != 0) return Wait::kReady;  // a failure of select itself is told by the next call
    if (slice.count() == 0) return Wait::kTimedOut;
  }
}

// Keep-alive probes after 10 s of silence, every 2 s: a peer that vanished
// without closing is noticed within half a minute (Windows sends ten
// probes). Small writes leave at once.
void SetKeepAlive(SOCKET s) {
  const BOOL on = TRUE;
  ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
  tcp_keepalive settings{1, 10000, 2000};
  DWORD returned = 0;
  ::WSAIoctl(s, SIO_KEEPALIVE_VALS, &settings, sizeof settings, nullptr, 0, &returned, nullptr, nullptr);
}

}  // namespace

// Winsock is started once per process, on first use, and left running
// until the process ends.
void StartSockets() {
  static std::once_flag started;
  std::call_once(started, [] {
    WSADATA data;
    ::WSAStartup(MAKEWORD(2, 2), &data);
  });
}

std::string ResolveFailureText(int code) { return Reason(code); }

TcpSocket& TcpSocket::operator=(TcpSocket&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = other.fd_;
    other.fd_ = kNoSocket;
  }
  return *this;
}

bool TcpSocket::Connect(const std::string& host, uint16_t port, milliseconds limit, std::string& error) {
  Close();
  const AddressList list = Resolve(host, port, false, error);
  if (!list) return false;
  error = host + ":" + std::to_string(port) + ": ";
  for (const addrinfo* entry = list.get(); entry != nullptr; entry = entry->ai_next) {
    const SOCKET s = NewSocket(entry);
    if (s == INVALID_SOCKET) continue;
    const auto start = Clock::now();
    int failure = 0;
    bool connected = ::connect(s, entry->ai_addr, static_cast<int>(entry->ai_addrlen)) == 0;
    if (!connected) failure = ::WSAGetLastError();
    if (!connected && failure == WSAEWOULDBLOCK) {
      if (WaitFor(s, true, limit, start, nullptr) == Wait::kReady) {
        int size = sizeof failure;
        failure = 0;
        connected = ::getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&failure), &size) == 0 &&
                    failure == 0;
        if (!connected && failure == 0) failure = ::WSAGetLastError();
      } else {
        failure = WSAETIMEDOUT;
      }
    }
    if (connected) {
      SetKeepAlive(s);
      fd_ = s;
      shutDown_ = false;
      error.clear();
      return true;
    }
    error += Reason(failure);
    ::closesocket(s);
  }
  return false;
}

bool TcpSocket::SendAll(const void* data, size_t size, milliseconds limit) {
  const auto start = Clock::now();
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const int chunk = static_cast<int>(std::min<size_t>(size, 1 << 20));
    const int sent = ::send(fd_, bytes, chunk, 0);
    if (sent > 0) {
      bytes += sent;
      size -= static_cast<size_t>(sent);
    } else if (sent < 0 && ::WSAGetLastError() == WSAEWOULDBLOCK) {
      if (WaitFor(fd_, true, limit, start, &shutDown_) != Wait::kReady) return false;
    } else {
      return false;
    }
  }
  return true;
}

long TcpSocket::ReceiveSome(void* data, size_t size, milliseconds limit, bool& timedOut) {
  timedOut = false;
  const auto start = Clock::now();
  const int chunk = static_cast<int>(std::min<size_t>(size, 1 << 20));
  for (;;) {
    if (shutDown_) return -1;
    const int got = ::recv(fd_, static_cast<char*>(data), chunk, 0);
    if (got >= 0) return got;
    if (::WSAGetLastError() != WSAEWOULDBLOCK) return -1;
    switch (WaitFor(fd_, false, limit, start, &shutDown_)) {
      case Wait::kReady: break;
      case Wait::kShutDown: return -1;
      case Wait::kTimedOut: timedOut = true; return -1;
    }
  }
}

bool TcpSocket::ReadableOrClosed() const {
  if (fd_ == kNoSocket) return true;
  fd_set ready, failed;
  FD_ZERO(&ready);
  FD_ZERO(&failed);
  FD_SET(fd_, &ready);
  FD_SET(fd_, &failed);
  timeval now{0, 0};
  return ::select(0, &ready, nullptr, &failed, &now) != 0;
}

void TcpSocket::Shutdown() {
  shutDown_ = true;
  if (fd_ != kNoSocket) ::shutdown(fd_, SD_BOTH);
}

void TcpSocket::Close() {
  if (fd_ != kNoSocket) ::closesocket(fd_);
  fd_ = kNoSocket;
}

bool TcpListener::Listen(const std::string& host, uint16_t port, std::string& error) {
  Close();
  const AddressList list = Resolve(host, port, true, error);
  if (!list) return false;
  const addrinfo* entry = list.get();
  const SOCKET s = NewSocket(entry);
  // No other socket may bind this port while it listens (Windows' own
  // SO_REUSEADDR would let one take it over).
  const BOOL on = TRUE;
  if (s == INVALID_SOCKET ||
      ::setsockopt(s, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&on), sizeof on) != 0 ||
      ::bind(s, entry->ai_addr, static_cast<int>(entry->ai_addrlen)) != 0 || ::listen(s, 64) != 0) {
    error = host + ":" + std::to_string(port) + ": " + Reason(::WSAGetLastError());
    if (s != INVALID_SOCKET) ::closesocket(s);
    return false;
  }
  fd_ = s;
  shutDown_ = false;
  sockaddr_storage bound{};
  int size = sizeof bound;
  ::getsockname(s, reinterpret_cast<sockaddr*>(&bound), &size);
  port_ = ntohs(bound.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port
                                            : reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
  return true;
}

TcpSocket TcpListener::Accept(milliseconds limit) {
  if (fd_ == kNoSocket || WaitFor(fd_, false, limit, Clock::now(), &shutDown_) != Wait::kReady)
    return TcpSocket();
  const SOCKET s = ::accept(fd_, nullptr, nullptr);
  if (s == INVALID_SOCKET) return TcpSocket();
  ::SetHandleInformation(reinterpret_cast<HANDLE>(s), HANDLE_FLAG_INHERIT, 0);
  u_long nonBlocking = 1;
  ::ioctlsocket(s, FIONBIO, &nonBlocking);
  SetKeepAlive(s);
  return TcpSocket(s);
}

void TcpListener::Shutdown() { shutDown_ = true; }

void TcpListener::Close() {
  if (fd_ != kNoSocket) ::closesocket(fd_);
  fd_ = kNoSocket;
}

}  // namespace platform
