#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "genome/Gene.h"

namespace genome {

// A gene whose body is `kSize` bytes, kept verbatim. Every kind's class
// derives from it and names its own body size.
template <std::size_t kSize>
class FixedBodyGene : public Gene {
 public:
  static constexpr std::size_t kBodySize = kSize;

  // `record` is the eight header bytes followed by exactly kBodySize body
  // bytes; it is copied.
  explicit FixedBodyGene(std::span<const std::uint8_t, kGeneHeaderSize + kSize> record)
      : Gene(record.template first<kGeneHeaderSize>()) {
    const auto bytes = record.template last<kSize>();
    std::copy(bytes.begin(), bytes.end(), body_.begin());
  }

  std::span<const std::uint8_t> body() const override { return body_; }

 protected:
  std::uint8_t b(std::size_t i) const { return body_[i]; }

 private:
  std::array<std::uint8_t, kSize> body_;
};

// One class per kind, in kind-table order. Kinds whose description adds
// nothing keep their body as an opaque block that is only compared.
class BrainLobeGene final : public FixedBodyGene<121> {
 public:
  using FixedBodyGene::FixedBodyGene;
};
class BrainOrganGene final : public FixedBodyGene<5> {
 public:
  using FixedBodyGene::FixedBodyGene;
};
class BrainTractGene final : public FixedBodyGene<128> {
 public:
  using FixedBodyGene::FixedBodyGene;
};

// Adds: b0 " " b1 " " b2 " chem" b3 " " b4 " " b5 " " b6 " " b7.
class ReceptorGene final : public FixedBodyGene<8> {
 public:
  using FixedBodyGene::FixedBodyGene;

 private:
  void DescribeBody(std::string& text) const override;
};

// Adds the same as ReceptorGene.
class EmitterGene final : public FixedBodyGene<8> {
 public:
  using FixedBodyGene::FixedBodyGene;

 private:
  void DescribeBody(std::string& text) const override;
};

// Adds: " " b0 "chem" b1 "+" b2 "chem" b3 "-->" b4 "chem" b5 "+" b6 "chem" b7
// " (rate=" b8 ")" -- two quantity/chemical pairs on each side, then the rate.
class ReactionGene final : public FixedBodyGene<9> {
 public:
  using FixedBodyGene::FixedBodyGene;

 private:
  void DescribeBody(std::string& text) const override;
};

// Adds all 256 body bytes, each right-aligned in width 4.
class HalfLivesGene final : public FixedBodyGene<256> {
 public:
  using FixedBodyGene::FixedBodyGene;

 private:
  void DescribeBody(std::string& text) const override;
};

// Adds: " chem" b0 ": " b1.
class InitialConcentrationGene final : public FixedBodyGene<2> {
 public:
  using FixedBodyGene::FixedBodyGene;

 private:
  void DescribeBody(std::string& text) const override;
};

class NeuroEmitterGene final : public FixedBodyGene<15> {
 public:
  using FixedBodyGene::FixedBodyGene;
};
class StimulusGene final : public FixedBodyGene<13> {
 public:
  using FixedBodyGene::FixedBodyGene;
};
class GenusGene final : public FixedBodyGene<65> {
 public:
  using FixedBodyGene::FixedBodyGene;
};
class AppearanceGene final : public FixedBodyGene<3> {
 public:
  using FixedBodyGene::FixedBodyGene;
};
class PoseGene final : public FixedBodyGene<17> {
 public:
  using FixedBodyGene::FixedBodyGene;
};
class GaitGene final : public FixedBodyGene<9> {
 public:
  using FixedBodyGene::FixedBodyGene;
};
class InstinctGene final : public FixedBodyGene<9> {
 public:
  using FixedBodyGene::FixedBodyGene;
};
class PigmentGene final : public FixedBodyGene<2> {
 public:
  using FixedBodyGene::FixedBodyGene;
};
class PigmentBleedGene final : public FixedBodyGene<2> {
 public:
  using FixedBodyGene::FixedBodyGene;
};
class FacialExpressionGene final : public FixedBodyGene<11> {
 public:
  using FixedBodyGene::FixedBodyGene;
};
class OrganGene final : public FixedBodyGene<5> {
 public:
  using FixedBodyGene::FixedBodyGene;
};

// One row of the kind table.
struct GeneKind {
  // Six characters, shorter names padded with trailing blanks ("conc  ").
  std::string_view name;
  std::uint8_t type;
  std::uint8_t subtype;
  std::size_t bodySize;
  // Builds the gene from a record of kGeneHeaderSize + bodySize bytes
  // (header, then body). The caller must pass exactly that many bytes.
  std::unique_ptr<Gene> (*factory)(std::span<const std::uint8_t> record);
};

inline constexpr std::size_t kKindCount = 19;
// The "organ " kind, whose genes advance the organ count.
inline constexpr std::uint8_t kOrganType = 3;
inline constexpr std::uint8_t kOrganSubtype = 0;
// The largest body of any kind; a record never needs more room.
inline constexpr std::size_t kMaxBodySize = 256;

// The kind table in its fixed order. Built at compile time; read-only.
const std::array<GeneKind, kKindCount>& KindTable();

// The first row of the kind table with this type and subtype, or nullptr.
const GeneKind* FindKind(std::uint8_t type, std::uint8_t subtype);

}  // namespace genome
