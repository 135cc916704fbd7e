#pragma once

// What the two halves of TcpSocket share about addresses (platform/ only):
// name resolution and the loopback test in TcpSocket.cpp, over the two
// calls each half gives.

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#endif

#include <cstdint>
#include <memory>
#include <string>

namespace platform {

// Makes the system's sockets usable in this process (Winsock's start, once;
// nothing on POSIX). Safe from any thread.
void StartSockets();

// The text for a failure `code` of getaddrinfo, in the POSIX half's words.
std::string ResolveFailureText(int code);

struct AddressListDeleter {
  void operator()(addrinfo* list) const { freeaddrinfo(list); }
};
using AddressList = std::unique_ptr<addrinfo, AddressListDeleter>;

// The TCP addresses of `host` and `port` (for a listener with `passive`);
// null with "<host>: <reason>" in `error` when it does not resolve.
AddressList Resolve(const std::string& host, uint16_t port, bool passive, std::string& error);

// "127.0.0.1:51234", "[::1]:51234": `address` (of `size` bytes) as text;
// "?" when it cannot be told.
std::string AddressText(const sockaddr* address, socklen_t size);

// True for an address in 127.0.0.0/8 or ::1.
bool IsLoopback(const sockaddr* address);

}  // namespace platform
