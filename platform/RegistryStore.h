#pragma once

#include <string>

namespace platform {

// The two hives of the registry store. Each hive is one text file in the
// registry export format, in the folder that `RegistryFolder` names:
//
//   Windows Registry Editor Version 5.00
//
//   [HKEY_CURRENT_USER\Software\Vantrel Technology\Zoetrians Engine]
//   "Default Game"="Sample World"
//   "Some Number"=dword:0000000a
enum class Hive {
  kCurrentUser,   // HKEY_CURRENT_USER, file "user.reg"
  kLocalMachine,  // HKEY_LOCAL_MACHINE, file "machine.reg"
};

// The folder that holds the hive files: $ZOETRIANS_REGISTRY when set and not
// empty, else ${XDG_CONFIG_HOME:-$HOME/.config}/zoetrians. Read afresh on
// every call, so a test may point it elsewhere with setenv.
std::string RegistryFolder();

// Full path of the file that holds `hive`.
std::string HiveFile(Hive hive);

// The hive's name as it stands in key lines ("HKEY_CURRENT_USER").
const char* HiveName(Hive hive);

// Reads the string value `valueName` of the key `keyPath` (backslash
// separated, without the hive, e.g. "Software\Vantrel Technology\Zoetrians
// Engine") in `hive`. Key paths and value names compare without regard to
// ASCII case; the value name "" or "@" is the key's default value.
//
// Returns true and sets `value` (escapes undone) when the value exists and is
// of string type. Returns false and leaves `value` alone when the file, the
// key or the value is missing, or the value has another type (dword:, hex:,
// hex(N):), or the hive file cannot be read or is over 16 MiB (refused
// unread). Malformed lines are skipped; reading never fails otherwise.
bool ReadRegistryString(Hive hive, const std::string& keyPath, const std::string& valueName,
                        std::string& value);

// Sets the string value `valueName` of `keyPath` in `hive` to `value`,
// creating the folder, the file and the key as needed. Every other line of
// the file (other keys and values, values of other types, malformed lines,
// comments) is kept as it stands; a value of the same name and any type is
// replaced in place.
//
// The file is re-read under an exclusive lock held on "<file>.lock", the new
// contents are written to a temporary file of a fresh name beside it and
// renamed over it (platform/FileReplacement.h: no link is followed), so
// concurrent writers (threads or processes) lose nothing and a crash
// leaves either the old or the new file. A hive file over 16 MiB is
// refused and left as it is, as is one that is not a regular file.
// `value` must not hold a NUL byte or a line break (they cannot be stored in
// one line); a key path must not hold ']' or a line break. Returns false with a message naming what failed in
// `error`.
bool WriteRegistryString(Hive hive, const std::string& keyPath, const std::string& valueName,
                         const std::string& value, std::string& error);

}  // namespace platform
