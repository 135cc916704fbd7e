#pragma once

namespace enginesim {

// The sample world that SimEngine starts with, in the world file format
// (WorldFile.h); README.md describes what lives in it.
extern const char kSampleWorld[];

}  // namespace enginesim
