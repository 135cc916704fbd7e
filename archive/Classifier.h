#pragma once

#include <cstdint>

#include "archive/PersistentObject.h"

namespace archive {

// Names one script of an agent: family, genus, species and the script's
// event number. Archivable, registered as "Classifier".
//
// The fields are unsigned 32-bit; where a classifier is written into VESK
// text, family and genus are taken as 8-bit and species and event as
// 16-bit unsigned numbers (the low bits of the fields).
class Classifier : public PersistentObject {
 public:
  Classifier() = default;
  Classifier(std::uint32_t family, std::uint32_t genus, std::uint32_t species, std::uint32_t event)
      : family(family), genus(genus), species(species), event(event) {}

  // "Classifier".
  const char* ClassName() const override;
  bool IsTransient() const override;
  // Writes family, genus, species and event, each as a 32-bit integer;
  // returns true.
  bool Write(ZoetriansArchive& archive) const override;
  // Returns false without reading when the archive's version is below 3;
  // otherwise reads the four fields in the order Write wrote them.
  bool Read(ZoetriansArchive& archive) override;

  friend bool operator==(const Classifier& a, const Classifier& b) {
    return a.family == b.family && a.genus == b.genus && a.species == b.species && a.event == b.event;
  }

  std::uint32_t family = 0;
  std::uint32_t genus = 0;
  std::uint32_t species = 0;
  std::uint32_t event = 0;  // the script's event number
};

}  // namespace archive
