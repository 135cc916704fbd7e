#pragma once

#include <string>
#include <vector>

#include "platform/ProgramFolder.h"

namespace agentfile {

// The directory separator of file names built by UNSPINDLER: the system's
// own ('\\' on Windows, where a colon ends a drive's name too; '/' elsewhere).
inline constexpr char kSeparator = platform::kFolderSeparator;

// The four texts that UNSPINDLER works with, fixed once from its arguments.
struct DecompilePaths {
  std::string agentFile;        // argument 1, unchanged
  std::string outputDirectory;  // argument 2 with kSeparator appended, or empty
  std::string basePath;         // output directory's folder part + agent file's stem
  std::string scriptFile;       // argument 3, or base path + ".ps"

  // Builds the texts from one to three arguments (agent file, output
  // directory, script file). An output directory given as the empty text
  // counts as not given: files go to the current directory, never to "/".
  static DecompilePaths FromArguments(const std::vector<std::string>& arguments);

  // The name of the file that receives a file block: output directory + name.
  std::string FileBlockPath(const std::string& blockName) const;

  // The name of the file that receives a script tag: base path, "_", block
  // name, "-", the key after its first seven characters, ".cos".
  std::string ScriptTagPath(const std::string& blockName, const std::string& key) const;

  // True when FileBlockPath(blockName) stays inside the output directory.
  bool FileBlockStaysInside(const std::string& blockName) const;

  // True when ScriptTagPath(blockName, key) stays inside the output directory.
  bool ScriptTagStaysInside(const std::string& blockName, const std::string& key) const;
};

// True when `relative`, joined behind a directory, names something inside it:
// it does not start with a separator and has no ".." component. On Windows
// every separator the system splits on counts ('/' too), a colon (a drive or
// a file's stream) is refused, and so is a component of dots and blanks
// alone with two dots or more, which the system may read as "..".
bool StaysInside(const std::string& relative);

}  // namespace agentfile
