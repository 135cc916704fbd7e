#pragma once

// Helpers for tests and benchmarks: genome files assembled byte by byte.
// Not part of the genome library.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "genome/GeneKinds.h"

namespace genome::testing {

// One gene record: the header fields, and the byte that fills its body.
struct GeneSpec {
  std::uint8_t type = 0;
  std::uint8_t subtype = 0;
  std::uint8_t id = 0;
  std::uint8_t byte3 = 0;
  std::uint8_t stage = 0;
  std::uint8_t flags = 0;
  std::uint8_t byte6 = 0;
  std::uint8_t byte7 = 0;
  std::uint8_t fill = 0;
};

// The bytes of a genome file, appended piece by piece:
//   GenomeBytes().Gene({.type = 2, .subtype = 1, .id = 4}).End()
// starts with the "dna3" cookie unless built with `withCookie` false.
class GenomeBytes {
 public:
  explicit GenomeBytes(bool withCookie = true) {
    if (withCookie) bytes_ = "dna3";
  }

  // Appends "gene", the header and a body of the kind's size filled with
  // `g.fill` (a kind not in the table gets no body).
  GenomeBytes& Gene(const GeneSpec& g) {
    const GeneKind* kind = FindKind(g.type, g.subtype);
    return Gene(g, std::string(kind ? kind->bodySize : 0, static_cast<char>(g.fill)));
  }

  // Appends "gene", the header and exactly `body` (its size is not checked).
  GenomeBytes& Gene(const GeneSpec& g, std::string_view body) {
    const char header[] = {'g',
                           'e',
                           'n',
                           'e',
                           static_cast<char>(g.type),
                           static_cast<char>(g.subtype),
                           static_cast<char>(g.id),
                           static_cast<char>(g.byte3),
                           static_cast<char>(g.stage),
                           static_cast<char>(g.flags),
                           static_cast<char>(g.byte6),
                           static_cast<char>(g.byte7)};
    Raw(std::string_view(header, sizeof header));
    return Raw(body);
  }

  GenomeBytes& Raw(std::string_view bytes) {
    bytes_.append(bytes);
    return *this;
  }

  GenomeBytes& End() { return Raw("gend"); }

  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

}  // namespace genome::testing
