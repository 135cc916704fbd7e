/*
 * Builds the output file names from one to three arguments, and checks that names taken from
 * blocks and keys stay inside the output directory when joined behind it. FromArguments fixes the
 * directory with its trailing separator, the base path and the script file once. FileBlockPath and
 * ScriptTagPath then join block names and keys onto them. The two StaysInside checks test the same
 * relative part that those joins add.
 */
#include "agentfile/DecompilePaths.h"

#include <cstddef>
#include <string_view>

#include "agentfile/UnspindlerTexts.h"

namespace agentfile {
namespace {

// Length of the prefix ScriptTagSuffix drops from a key; a key of seven characters or fewer leaves
// nothing between "-" and the extension.
constexpr std::size_t kScriptPrefixLength = 7;  // "Script "

// The part of the base path that comes after the output directory's folder.
std::string AgentFileStem(const std::string& agentFile) {
  // Only kSeparator is searched. For example, "dir/x.agents" gives "x.agents" and then the stem
  // "x"; a name without a dot stays whole.
  std::size_t slash = agentFile.rfind(kSeparator);
  std::string name = slash == std::string::npos ? agentFile : agentFile.substr(slash + 1);
  std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

// What follows the base path in a script tag's file name.
std::string ScriptTagSuffix(const std::string& blockName, const std::string& key) {
  std::string rest = key.size() > kScriptPrefixLength ? key.substr(kScriptPrefixLength) : "";
  return "_" + blockName + "-" + rest + texts::kScriptExtension;
}

}  // namespace

DecompilePaths DecompilePaths::FromArguments(const std::vector<std::string>& arguments) {
  DecompilePaths paths;
  paths.agentFile = arguments.at(0);
  if (arguments.size() > 1) {
    paths.outputDirectory = arguments[1];
    // An empty directory counts as already ending in a separator, so nothing is appended and it
    // stays empty. "out" becomes "out/", and on drive systems "C:" is left as it is.
    const char last = paths.outputDirectory.empty() ? kSeparator : paths.outputDirectory.back();
    if (last != kSeparator && !(platform::kColonEndsDrive && last == ':')) paths.outputDirectory += kSeparator;
  }
  std::size_t slash = paths.outputDirectory.rfind(kSeparator);
  std::string folder =
      slash == std::string::npos ? paths.outputDirectory : paths.outputDirectory.substr(0, slash + 1);
  // For example, "out/" and "dir/x.agents" give the base path "out/x".
  paths.basePath = folder + AgentFileStem(paths.agentFile);
  paths.scriptFile = arguments.size() > 2 ? arguments[2] : paths.basePath + texts::kScriptFileExtension;
  return paths;
}

std::string DecompilePaths::FileBlockPath(const std::string& blockName) const {
  return outputDirectory + blockName;
}

std::string DecompilePaths::ScriptTagPath(const std::string& blockName, const std::string& key) const {
  return basePath + ScriptTagSuffix(blockName, key);
}

bool DecompilePaths::FileBlockStaysInside(const std::string& blockName) const {
  return StaysInside(blockName);
}

bool DecompilePaths::ScriptTagStaysInside(const std::string& blockName, const std::string& key) const {
  // The base path is the output directory followed by a stem without '/'.
  std::string stem = basePath.substr(outputDirectory.size());
  return StaysInside(stem + ScriptTagSuffix(blockName, key));
}

bool StaysInside(const std::string& relative) {
  const std::string_view separators = platform::kSystemSeparators;
  if (!relative.empty() && separators.find(relative.front()) != std::string_view::npos) return false;
  if (platform::kColonEndsDrive && relative.find(':') != std::string::npos) return false;
  std::size_t start = 0;
  // The test is <= so that the empty component after a final separator is visited too; start then
  // passes the size and the loop ends.
  while (start <= relative.size()) {
    std::size_t end = relative.find_first_of(separators, start);
    if (end == std::string::npos) end = relative.size();
    const std::string_view part = std::string_view(relative).substr(start, end - start);
    if (part == "..") return false;
    // Windows drops a name's trailing dots and blanks: ". ." or "..." may
    // end up as "..".
    if (platform::kTrailingDotsDropped && part.find_first_not_of(". ") == std::string_view::npos &&
        part.find('.') != part.rfind('.'))
      return false;
    start = end + 1;
  }
  return true;
}

}  // namespace agentfile
