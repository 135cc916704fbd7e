/*
 * Registers Classifier by name at static initialisation so ReadObject can recreate it, and stores
 * its four fields as 32-bit integers, family first and event last.
 */
#include "archive/Classifier.h"

#include "archive/ZoetriansArchive.h"

namespace archive {

namespace {

const ClassRegistration<Classifier> registration("Classifier");

// Archives older than this keep classifiers in a layout we do not read.
constexpr std::int32_t kFirstClassifierVersion = 3;

}  // namespace

const char* Classifier::ClassName() const { return "Classifier"; }

bool Classifier::IsTransient() const { return false; }

bool Classifier::Write(ZoetriansArchive& archive) const {
  archive.WriteUInt32(family);
  archive.WriteUInt32(genus);
  archive.WriteUInt32(species);
  archive.WriteUInt32(event);
  return true;
}

bool Classifier::Read(ZoetriansArchive& archive) {
  // Returns before reading anything, which leaves the archive's position and the four fields
  // unchanged.
  if (archive.GetVersion() < kFirstClassifierVersion) return false;
  archive.ReadUInt32(family);
  archive.ReadUInt32(genus);
  archive.ReadUInt32(species);
  archive.ReadUInt32(event);
  return true;
}

}  // namespace archive
