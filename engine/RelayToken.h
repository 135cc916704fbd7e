#pragma once

#include <cstdint>
#include <string>

namespace engine {

// The relay's token: a random secret that a client proves it knows before
// the relay serves it. The relay makes a new one at every start and writes
// it, as text, to a file only its user can read (platform/PrivateFile.h:
// beside the engine's objects on POSIX, in the user's local application
// data on Windows), named after the port it listens on.

// The variable a client takes the token from first (the text of the file).
inline constexpr char kTokenVariable[] = "ZOETRIANS_ENGINE_TOKEN";
// Bytes of randomness in a token; its text is twice as many hex digits.
inline constexpr size_t kTokenBytes = 32;

// A new token's text: kTokenBytes random bytes in lower-case hex.
std::string MakeToken();

// The token file's path for `port`; false with the reason in `error` when
// its folder is unusable.
bool TokenFilePath(uint16_t port, std::string& path, std::string& error);

// Writes `token` and a line end to the token file of `port` (a private
// file, replaced in one step) and sets `path`.
// False with the reason in `error`.
bool WriteTokenFile(uint16_t port, const std::string& token, std::string& path, std::string& error);

// The token a client uses for the relay on `port`: ZOETRIANS_ENGINE_TOKEN
// when set, else the first line of this user's token file of that port.
// False when there is none.
bool FindToken(uint16_t port, std::string& token);

}  // namespace engine
