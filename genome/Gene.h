#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace genome {

// Layout of the eight header bytes that open every gene record.
inline constexpr std::size_t kGeneHeaderSize = 8;
inline constexpr std::size_t kHeaderType = 0;
inline constexpr std::size_t kHeaderSubtype = 1;
inline constexpr std::size_t kHeaderId = 2;
inline constexpr std::size_t kHeaderByte3 = 3;
inline constexpr std::size_t kHeaderStage = 4;
inline constexpr std::size_t kHeaderFlags = 5;
inline constexpr std::size_t kHeaderByte6 = 6;
inline constexpr std::size_t kHeaderByte7 = 7;

// One gene of a genome: its eight header bytes, its body (whose size is
// fixed by its kind) and its place in the file. Each kind of gene is a
// class of its own (see GeneKinds.h) that holds the body and may add to the
// description.
//
// Genes are not copyable; a Genome owns them.
class Gene {
 public:
  Gene(const Gene&) = delete;
  Gene& operator=(const Gene&) = delete;
  virtual ~Gene() = default;

  // Appends the gene's one-line description to `text` (which is not cleared):
  //   "[" organ(width 2) id(width 3) byte3(width 2) " " stage " " sex
  //   Del/--- Dup/--- Mut/--- " " byte6 " " byte7 "]"
  // followed by what the gene's kind adds. Numbers are decimal, right-aligned
  // in their width and never cut. A stage above 6 has no name and is written
  // as its number in width 3, so the columns still line up.
  virtual void Describe(std::string& text) const;

  // True when `other` is a gene of the same kind with the same organ count,
  // the same eight header bytes and the same body. The index is not
  // compared. A gene of another kind is never equal.
  virtual bool Equals(const Gene& other) const;

  // Position among all genes of the file, counted from 0 in file order.
  std::int32_t index() const { return index_; }
  // Number of "organ " genes from the start of the file up to and including
  // this one; 0 before the first.
  std::int32_t organ() const { return organ_; }
  // Sets both of the above; the loader calls it once per gene.
  void SetPosition(std::int32_t index, std::int32_t organ) {
    index_ = index;
    organ_ = organ;
  }

  std::uint8_t type() const { return header_[kHeaderType]; }
  std::uint8_t subtype() const { return header_[kHeaderSubtype]; }
  std::uint8_t id() const { return header_[kHeaderId]; }
  // The eight header bytes as read from the file.
  std::span<const std::uint8_t, kGeneHeaderSize> header() const { return header_; }
  // The body bytes as read from the file; valid as long as the gene lives.
  virtual std::span<const std::uint8_t> body() const = 0;

 protected:
  // `header` is the gene's first eight bytes; the kind's class keeps the body.
  explicit Gene(std::span<const std::uint8_t, kGeneHeaderSize> header);

  // Appends what this kind writes after the "]" of the description.
  // Most kinds add nothing.
  virtual void DescribeBody(std::string& text) const;

 private:
  std::uint8_t header_[kGeneHeaderSize];
  std::int32_t index_ = 0;
  std::int32_t organ_ = 0;
};

// Appends `value` in decimal, right-aligned in `width` columns (padded with
// blanks on the left; a wider number is written whole).
void AppendNumber(std::string& text, long long value, int width = 0);

}  // namespace genome
