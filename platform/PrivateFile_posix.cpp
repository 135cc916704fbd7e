/*
 * Maps the private-file calls onto the user's object folder: paths come from SharedObjectPath,
 * writes go through ReplaceFile with mode 0600 and prefix any error with the path, and removal
 * ignores what unlink returns.
 */
#include <unistd.h>

#include "platform/FileReplacement.h"
#include "platform/PrivateFile.h"
#include "platform/SharedObject.h"

namespace platform {

bool PrivateFilePath(const std::string& name, std::string& path, std::string& error) {
  return SharedObjectPath(name, path, error);
}

bool WritePrivateFile(const std::string& path, std::string_view bytes, std::string& error) {
  if (ReplaceFile(path, bytes, error, 0600)) return true;
  error = path + ": " + error;
  return false;
}

void RemovePrivateFile(const std::string& path) { unlink(path.c_str()); }

}  // namespace platform
