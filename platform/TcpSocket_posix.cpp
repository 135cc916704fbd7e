/*
 * Holds the POSIX side of TcpSocket and TcpListener. Connect resolves with getaddrinfo and tries
 * each address with a non-blocking connect and a timed poll. SendAll and ReceiveSome make each
 * call non-blocking with MSG_DONTWAIT, then poll against one deadline counted from the call's
 * start. Dialed and accepted sockets are blocking and close-on-exec, and SetKeepAlive tunes them.
 * A listener pairs its socket with a wake pipe that Shutdown writes to and Accept polls beside it.
 * Failures read "host:port: " followed by strerror or gai_strerror text.
 */
#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "platform/TcpSocket.h"

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

// Lets unique_ptr free getaddrinfo's list with freeaddrinfo on every return path.
struct AddressListDeleter {
  void operator()(addrinfo* list) const { freeaddrinfo(list); }
};
using AddressList = std::unique_ptr<addrinfo, AddressListDeleter>;

AddressList Resolve(const std::string& host, uint16_t port, bool passive, std::string& error) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  // AI_NUMERICSERV: the port is passed as decimal text, so no service lookup is made; AI_PASSIVE
  // marks the addresses as ones to bind.
  hints.ai_flags = AI_NUMERICSERV | (passive ? AI_PASSIVE : 0);
  addrinfo* list = nullptr;
  const int result = getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &list);
  if (result != 0) {
    // The reason comes from gai_strerror for getaddrinfo's return code, not from errno.
    error = host + ": " + gai_strerror(result);
    return nullptr;
  }
  return AddressList(list);
}

bool IsLoopback(const sockaddr* address) {
  if (address->sa_family == AF_INET) {
    const auto* v4 = reinterpret_cast<const sockaddr_in*>(address);
    return (ntohl(v4->sin_addr.s_addr) >> 24) == 127;
  }
  if (address->sa_family == AF_INET6) {
    const auto* v6 = reinterpret_cast<const sockaddr_in6*>(address);
    return IN6_IS_ADDR_LOOPBACK(&v6->sin6_addr);
  }
  return false;
}

// Milliseconds left until `deadline` for poll: -1 without a deadline.
int PollMilliseconds(std::chrono::milliseconds limit, Clock::time_point start) {
  // A negative limit gives poll -1, which waits with no end.
  if (limit.count() < 0) return -1;
  // The time is counted from `start`, so repeated waits share one budget: with a limit of 1000 ms
  // and 700 ms already spent, poll gets 300.
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(start + limit - Clock::now());
  // Once the deadline has passed, poll gets 0 and only checks without waiting.
  return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

// Waits for `events` on `fd`; true when they came (or the socket failed,
// which the following call reports).
bool WaitFor(int fd, short events, std::chrono::milliseconds limit, Clock::time_point start) {
  for (;;) {
    pollfd entry = {fd, events, 0};
    // The timeout is worked out again on each pass, so a retry after EINTR does not lengthen the
    // wait.
    const int ready = poll(&entry, 1, PollMilliseconds(limit, start));
    if (ready > 0) return true;
    if (ready == 0) return false;
    // Any other poll error returns true, so the following send, recv or getsockopt reports the
    // real failure.
    if (errno != EINTR) return true;  // let the call itself report it
  }
}

void SetKeepAlive(int fd) {
  // Probing starts after 10 s of silence, with 3 probes 5 s apart: 10 + 3 × 5 = 25 s until a
  // vanished peer is noticed.
  const int on = 1, idle = 10, interval = 5, count = 3;
  setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
  setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle);
  setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval);
  setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &count, sizeof count);
  // The setsockopt results are ignored, so an option the system refuses keeps its default.
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

}  // namespace

bool IsLoopbackHost(const std::string& host) {
  std::string error;
  // Port 1 only satisfies the numeric service; only the resolved addresses are checked.
  const AddressList list = Resolve(host, 1, false, error);
  if (!list) return false;
  for (const addrinfo* entry = list.get(); entry != nullptr; entry = entry->ai_next) {
    if (!IsLoopback(entry->ai_addr)) return false;
  }
  return true;
}

TcpSocket& TcpSocket::operator=(TcpSocket&& other) noexcept {
  if (this != &other) {
    // The socket held so far is closed first; the self-check keeps a self-move from closing the
    // socket it keeps.
    Close();
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

bool TcpSocket::Connect(const std::string& host, uint16_t port, std::chrono::milliseconds limit,
                        std::string& error) {
  Close();
  const AddressList list = Resolve(host, port, false, error);
  if (!list) return false;
  // The prefix is kept and each address that fails appends its reason.
  error = host + ":" + std::to_string(port) + ": ";
  for (const addrinfo* entry = list.get(); entry != nullptr; entry = entry->ai_next) {
    const int fd =
        socket(entry->ai_family, entry->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, entry->ai_protocol);
    if (fd < 0) continue;
    const auto start = Clock::now();
    bool connected = connect(fd, entry->ai_addr, entry->ai_addrlen) == 0;
    if (!connected && errno == EINPROGRESS && WaitFor(fd, POLLOUT, limit, start)) {
      int failure = 0;
      socklen_t size = sizeof failure;
      // After POLLOUT, SO_ERROR holds connect's outcome; it is put into errno for the strerror
      // below.
      connected = getsockopt(fd, SOL_SOCKET, SO_ERROR, &failure, &size) == 0 && failure == 0;
      if (!connected) errno = failure;
    } else if (!connected && errno == EINPROGRESS) {
      // The poll ran out of time, so the failure is reported as a timeout.
      errno = ETIMEDOUT;
    }
    if (connected) {
      // The socket becomes blocking again; SendAll and ReceiveSome ask for non-blocking calls one
      // at a time with MSG_DONTWAIT.
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
      SetKeepAlive(fd);
      fd_ = fd;
      error.clear();
      return true;
    }
    error += std::strerror(errno);
    close(fd);
  }
  return false;
}

bool TcpSocket::SendAll(const void* data, size_t size, std::chrono::milliseconds limit) {
  const auto start = Clock::now();
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    // MSG_NOSIGNAL turns a write to a vanished peer into an EPIPE failure instead of SIGPIPE.
    const ssize_t sent = send(fd_, bytes, size, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent > 0) {
      bytes += sent;
      size -= static_cast<size_t>(sent);
    } else if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // The wait counts from `start`, so every wait together stays within `limit`.
      if (!WaitFor(fd_, POLLOUT, limit, start)) return false;
    } else if (sent < 0 && errno == EINTR) {
      continue;
    } else {
      return false;
    }
  }
  return true;
}

long TcpSocket::ReceiveSome(void* data, size_t size, std::chrono::milliseconds limit, bool& timedOut) {
  timedOut = false;
  const auto start = Clock::now();
  for (;;) {
    // recv is tried before polling, so bytes already buffered come back without a wait; a result
    // of 0 means the peer closed.
    const ssize_t got = recv(fd_, data, size, MSG_DONTWAIT);
    if (got >= 0) return static_cast<long>(got);
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return -1;
    // After a successful wait the loop tries recv again; a poll failure also loops, and recv then
    // reports it.
    if (!WaitFor(fd_, POLLIN, limit, start)) {
      timedOut = true;
      return -1;
    }
  }
}

bool TcpSocket::ReadableOrClosed() const {
  pollfd entry = {fd_, POLLIN, 0};
  // Any nonzero result counts, including POLLHUP and POLLERR alone; a closed socket also gives
  // true.
  return fd_ < 0 || poll(&entry, 1, 0) != 0;
}

void TcpSocket::Shutdown() {
  // shutdown, not close, keeps the descriptor valid for a thread blocked on it; that thread's recv
  // then returns 0.
  if (fd_ >= 0) shutdown(fd_, SHUT_RDWR);
}

void TcpSocket::Close() {
  if (fd_ >= 0) close(fd_);
  // After closing, fd_ is set to -1, so a second Close or the destructor does nothing.
  fd_ = -1;
}

std::string TcpSocket::PeerName() const {
  sockaddr_storage address{};
  socklen_t size = sizeof address;
  if (getpeername(fd_, reinterpret_cast<sockaddr*>(&address), &size) != 0) return "?";
  char host[NI_MAXHOST] = {}, port[NI_MAXSERV] = {};
  if (getnameinfo(reinterpret_cast<sockaddr*>(&address), size, host, sizeof host, port, sizeof port,
                  NI_NUMERICHOST | NI_NUMERICSERV) != 0)
    return "?";
  // An IPv6 host contains ':', so it is bracketed the way ParseHostPort accepts it: "[::1]:51234".
  return std::strchr(host, ':') ? "[" + std::string(host) + "]:" + port : std::string(host) + ":" + port;
}

bool TcpListener::Listen(const std::string& host, uint16_t port, std::string& error) {
  Close();
  const AddressList list = Resolve(host, port, true, error);
  if (!list) return false;
  // Only the first resolved address is bound.
  const addrinfo* entry = list.get();
  fd_ = socket(entry->ai_family, entry->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, entry->ai_protocol);
  const int on = 1;
  // SO_REUSEADDR lets a restarted listener bind a port that still has connections in TIME_WAIT.
  if (fd_ < 0 || setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
      bind(fd_, entry->ai_addr, entry->ai_addrlen) != 0 || listen(fd_, 64) != 0 ||
      pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) {
    error = host + ":" + std::to_string(port) + ": " + std::strerror(errno);
    // Close releases whatever was already opened, the socket and any pipe ends.
    Close();
    return false;
  }
  sockaddr_storage bound{};
  socklen_t size = sizeof bound;
  // The bound port is read back, which gives the real port when port 0 was asked for.
  getsockname(fd_, reinterpret_cast<sockaddr*>(&bound), &size);
  port_ = ntohs(bound.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port
                                            : reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
  return true;
}

TcpSocket TcpListener::Accept(std::chrono::milliseconds limit) {
  pollfd entries[2] = {{fd_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
  // A negative limit waits with no end. A readable wake pipe returns an empty socket even if a
  // connection waits; its byte is never read, so every later Accept also returns at once.
  if (poll(entries, 2, static_cast<int>(limit.count())) <= 0 || entries[1].revents != 0) return TcpSocket();
  // No SOCK_NONBLOCK is passed, so the accepted socket is blocking like the ones Connect leaves.
  const int fd = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
  if (fd < 0) return TcpSocket();
  SetKeepAlive(fd);
  return TcpSocket(fd);
}

void TcpListener::Shutdown() {
  // Before Listen or after Close, wake_[1] is -1 and nothing is written.
  if (wake_[1] >= 0) {
    const char byte = 1;
    // write is async-signal-safe, so this works from a signal handler. A failed write is ignored,
    // since a full pipe already holds a byte that wakes Accept.
    [[maybe_unused]] const ssize_t written = write(wake_[1], &byte, 1);
  }
}

void TcpListener::Close() {
  // All three descriptors are closed and set to -1, so Listen can run again and the destructor
  // does nothing more.
  for (int* fd : {&fd_, &wake_[0], &wake_[1]}) {
    if (*fd >= 0) close(*fd);
    *fd = -1;
  }
}

}  // namespace platform
