#pragma once

// The sample engine program, run for the whole of a benchmark program that
// measures against a live engine.

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "enginesim/EngineServerProcess.h"

namespace bench {

// Makes a registry folder of its own under the temporary folder; Start runs
// the engine for a game of its own with that registry. The engine is
// stopped and the folder removed when this goes. Not copyable.
class SampleEngine {
 public:
  // `program` names the benchmark program: in messages, the game's name and
  // the folder's name.
  explicit SampleEngine(const std::string& program)
      : program_(program),
        gameName_(program + " " + std::to_string(::getpid())),
        registry_(std::filesystem::temp_directory_path() / (program + "_" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(registry_);
  }
  ~SampleEngine() {
    if (started_) engine_.Stop();
    std::error_code ignored;
    std::filesystem::remove_all(registry_, ignored);
  }
  SampleEngine(const SampleEngine&) = delete;
  SampleEngine& operator=(const SampleEngine&) = delete;

  // Starts the engine and waits until it serves. False after a message on
  // stderr that names the program.
  bool Start() {
    std::string error;
    started_ = engine_.Start(gameName_, registry_.string(), {}, error);
    if (!started_) std::fprintf(stderr, "%s: %s\n", program_.c_str(), error.c_str());
    return started_;
  }

  const std::string& gameName() const { return gameName_; }
  // The engine's registry folder, for a benchmark that wants its own
  // settings kept out of the user's.
  const std::filesystem::path& registry() const { return registry_; }

 private:
  std::string program_;
  std::string gameName_;
  std::filesystem::path registry_;
  enginesim::EngineServerProcess engine_;
  bool started_ = false;
};

}  // namespace bench
