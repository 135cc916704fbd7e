/*
 * Formats and compares genes by their fixed-size header. Describe writes a bracketed line of
 * organ, id, byte 3, stage, sex letter, flag letters and bytes 6 and 7, then appends whatever
 * DescribeBody adds; the base version adds nothing. Equals needs the same dynamic type, organ,
 * header bytes and body bytes.
 */
#include "genome/Gene.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <typeinfo>

namespace genome {
namespace {

// Stage names for header byte 4, values 0 to 6.
constexpr const char* kStageNames[] = {"bab", "kid", "ado", "you", "adu", "old", "sen"};
constexpr int kStageWidth = 3;

constexpr std::uint8_t kFlagMut = 0x01;
constexpr std::uint8_t kFlagDup = 0x02;
constexpr std::uint8_t kFlagDel = 0x04;
constexpr std::uint8_t kFlagMale = 0x08;
constexpr std::uint8_t kFlagFemale = 0x10;

char SexLetter(std::uint8_t flags) {
  const bool female = flags & kFlagFemale;
  const bool male = flags & kFlagMale;
  // Both sex flags set give '?' rather than either letter.
  if (female && male) return '?';
  if (female) return 'F';
  if (male) return 'M';
  return '-';
}

}  // namespace

// Right-aligns the decimal value: 9 with width 3 gives "  9", while a number longer than width is
// written whole with no padding; 24 chars hold any long long.
void AppendNumber(std::string& text, long long value, int width) {
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  const int length = static_cast<int>(result.ptr - digits);
  if (width > length) text.append(static_cast<std::size_t>(width - length), ' ');
  text.append(digits, result.ptr);
}

Gene::Gene(std::span<const std::uint8_t, kGeneHeaderSize> header) {
  std::copy(header.begin(), header.end(), header_);
}

void Gene::Describe(std::string& text) const {
  text += '[';
  AppendNumber(text, organ_, 2);
  AppendNumber(text, header_[kHeaderId], 3);
  AppendNumber(text, header_[kHeaderByte3], 2);
  text += ' ';
  const std::uint8_t stage = header_[kHeaderStage];
  // Stage 7 or above has no name and is shown as a number padded to 3, the width of each name.
  if (stage < std::size(kStageNames)) {
    text += kStageNames[stage];
  } else {
    AppendNumber(text, stage, kStageWidth);
  }
  text += ' ';
  const std::uint8_t flags = header_[kHeaderFlags];
  text += SexLetter(flags);
  text += (flags & kFlagDel) ? "Del" : "---";
  text += (flags & kFlagDup) ? "Dup" : "---";
  text += (flags & kFlagMut) ? "Mut" : "---";
  text += ' ';
  AppendNumber(text, header_[kHeaderByte6]);
  text += ' ';
  AppendNumber(text, header_[kHeaderByte7]);
  text += ']';
  DescribeBody(text);
}

void Gene::DescribeBody(std::string&) const {}

bool Gene::Equals(const Gene& other) const {
  // Comparing dynamic types makes genes of different subclasses unequal even when their bytes
  // match.
  if (typeid(*this) != typeid(other)) return false;
  if (organ_ != other.organ_) return false;
  if (std::memcmp(header_, other.header_, kGeneHeaderSize) != 0) return false;
  const auto mine = body();
  const auto theirs = other.body();
  // The four-iterator form also returns false when the bodies differ in length.
  return std::equal(mine.begin(), mine.end(), theirs.begin(), theirs.end());
}

}  // namespace genome
