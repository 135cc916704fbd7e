// The Windows build until its own socket half is written: the relay's link
// is not there, and every use of it fails saying so. A client that is asked
// for a relay then reports that it cannot reach one instead of talking to
// the local engine.
#include "platform/TcpSocket.h"

namespace platform {

namespace {

constexpr char kUnavailable[] = "no TCP link to a relay in this build";

}  // namespace

bool IsLoopbackHost(const std::string& /*host*/) { return false; }

TcpSocket& TcpSocket::operator=(TcpSocket&& other) noexcept {
  fd_ = other.fd_;
  other.fd_ = -1;
  return *this;
}

bool TcpSocket::Connect(const std::string& host, uint16_t port, std::chrono::milliseconds /*limit*/,
                        std::string& error) {
  error = host + ":" + std::to_string(port) + ": " + kUnavailable;
  return false;
}

bool TcpSocket::SendAll(const void* /*data*/, size_t /*size*/, std::chrono::milliseconds /*limit*/) {
  return false;
}

long TcpSocket::ReceiveSome(void* /*data*/, size_t /*size*/, std::chrono::milliseconds /*limit*/,
                            bool& timedOut) {
  timedOut = false;
  return -1;
}

bool TcpSocket::ReadableOrClosed() const { return true; }

void TcpSocket::Shutdown() {}

void TcpSocket::Close() { fd_ = -1; }

std::string TcpSocket::PeerName() const { return ""; }

bool TcpListener::Listen(const std::string& host, uint16_t port, std::string& error) {
  error = host + ":" + std::to_string(port) + ": " + kUnavailable;
  return false;
}

TcpSocket TcpListener::Accept(std::chrono::milliseconds /*limit*/) { return TcpSocket(); }

void TcpListener::Shutdown() {}

void TcpListener::Close() { fd_ = -1; }

}  // namespace platform
