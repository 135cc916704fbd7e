#pragma once

#include <string>
#include <string_view>

namespace platform {

// Small files that only the current user may read, such as the relay's
// token. Where they live:
//   POSIX:   the user's object folder (SharedObject.h), each file mode 0600;
//   Windows: "%LOCALAPPDATA%\Zoetrians", a folder made with a protected DACL
//            that grants the current user alone, and every file in it made
//            with the same (never loosened afterwards).

// The path of the private file `name` (a plain file name); makes the folder
// when it is missing. False with the reason in `error` when the folder
// cannot be made or is not the user's own.
bool PrivateFilePath(const std::string& name, std::string& path, std::string& error);

// Replaces the private file at `path` (from PrivateFilePath) with `bytes`
// in one step: the new file is readable only by the user from the moment
// it exists. False with "<path>: <reason>" in `error`.
bool WritePrivateFile(const std::string& path, std::string_view bytes, std::string& error);

// Removes the private file at `path`; no error when it is not there.
void RemovePrivateFile(const std::string& path);

}  // namespace platform
