#pragma once

// Every text zoetrians-relay prints.
namespace relay::texts {

inline constexpr char kProgram[] = "zoetrians-relay";
inline constexpr char kUsage[] =
    "usage: zoetrians-relay [--game NAME] [--listen ADDR:PORT] [--allow-remote]\n";
// Printed once listening: + game, address, token file path.
inline constexpr char kServing[] = "zoetrians-relay: serving \"%s\" on %s; token in %s\n";
inline constexpr char kRemoteRefused[] =
    "zoetrians-relay: %s is not a loopback address; the link is not encrypted, so listening there needs "
    "--allow-remote (or reach the relay through an SSH tunnel, see its README)\n";
inline constexpr char kRemoteWarning[] =
    "zoetrians-relay: warning: listening on %s, which other machines can reach; the link is not "
    "encrypted, anyone on the way can read it\n";
inline constexpr char kBadAddress[] = "zoetrians-relay: %s is not ADDR:PORT\n";
inline constexpr char kCannotListen[] = "zoetrians-relay: cannot listen: %s\n";
inline constexpr char kCannotWriteToken[] = "zoetrians-relay: cannot write the token file: %s\n";

// Log lines, after "zoetrians-relay: " and the peer's address.
inline constexpr char kTooManyConnections[] = ": too many connections, closed";
inline constexpr char kWrongProof[] = ": failed proof of the token, closed";
inline constexpr char kMalformedFrame[] = ": malformed frame, closed";
inline constexpr char kTimedOut[] = ": timed out, closed";

// The reason sent when the syntax file cannot be read: + path and why.
inline constexpr char kNoSyntax[] = "cannot read the game's syntax file ";

}  // namespace relay::texts
