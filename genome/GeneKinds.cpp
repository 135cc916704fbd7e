/*
 * Defines the compile-time kind table, which maps each (type, subtype) pair to a six-character
 * name, a body size and a factory, and the body descriptions of the kinds that add one. The loader
 * and the comparison reach gene classes only through FindKind and the table's factories, so a
 * kind's body size and its class always come from the same Row. FindKind returns a pointer into
 * the static table. That pointer stays valid, and callers can turn it into a row number by
 * subtracting the table's start.
 */
#include "genome/GeneKinds.h"

#include <algorithm>
#include <cassert>

namespace genome {
namespace {

template <class KindGene>
std::unique_ptr<Gene> Make(std::span<const std::uint8_t> record) {
  // The record is header plus body in one piece. The assert checks the exact length in debug
  // builds, and first<> turns the dynamic span into the fixed extent that the kind's constructor
  // takes.
  constexpr std::size_t kRecordSize = kGeneHeaderSize + KindGene::kBodySize;
  assert(record.size() == kRecordSize);
  return std::make_unique<KindGene>(record.first<kRecordSize>());
}

template <class KindGene>
constexpr GeneKind Row(std::string_view name, std::uint8_t type, std::uint8_t subtype) {
  // Taking the size from KindGene::kBodySize keeps the table's bodySize and the class's stored
  // body from ever disagreeing.
  return GeneKind{name, type, subtype, KindGene::kBodySize, &Make<KindGene>};
}

constexpr std::array<GeneKind, kKindCount> kKinds = {
    Row<BrainLobeGene>("brlobe", 0, 0),
    Row<BrainOrganGene>("borgan", 0, 1),
    Row<BrainTractGene>("btract", 0, 2),
    Row<ReceptorGene>("recptr", 1, 0),
    Row<EmitterGene>("emittr", 1, 1),
    Row<ReactionGene>("reactn", 1, 2),
    Row<HalfLivesGene>("hflife", 1, 3),
    Row<InitialConcentrationGene>("conc  ", 1, 4),
    Row<NeuroEmitterGene>("nuemtr", 1, 5),
    Row<StimulusGene>("stimls", 2, 0),
    Row<GenusGene>("genus ", 2, 1),
    Row<AppearanceGene>("appear", 2, 2),
    Row<PoseGene>("pose  ", 2, 3),
    Row<GaitGene>("gait  ", 2, 4),
    Row<InstinctGene>("insnct", 2, 5),
    Row<PigmentGene>("pigmnt", 2, 6),
    Row<PigmentBleedGene>("pbleed", 2, 7),
    Row<FacialExpressionGene>("facexp", 2, 8),
    Row<OrganGene>("organ ", kOrganType, kOrganSubtype),
};

// Checked at compile time. It keeps every section line of the comparison report the same length,
// and it lets the loader's fixed record buffer hold any kind's body.
static_assert(std::all_of(kKinds.begin(), kKinds.end(), [](const GeneKind& k) {
  return k.name.size() == 6 && k.bodySize <= kMaxBodySize;
}));

// The chemical-emitting and -receiving kinds describe their body alike.
void DescribeChemicalLink(std::span<const std::uint8_t> body, std::string& text) {
  // There is no blank before the first value, so the text starts right after "]". "chem" sits
  // between the blank and byte 3, so bytes 0 to 7 give "0 1 2 chem3 4 5 6 7".
  for (std::size_t i = 0; i < 8; ++i) {
    if (i > 0) text += ' ';
    if (i == 3) text += "chem";
    AppendNumber(text, body[i]);
  }
}

}  // namespace

void ReceptorGene::DescribeBody(std::string& text) const { DescribeChemicalLink(body(), text); }

void EmitterGene::DescribeBody(std::string& text) const { DescribeChemicalLink(body(), text); }

void ReactionGene::DescribeBody(std::string& text) const {
  // Four quantity/chemical pairs: two reactants, "-->", two products.
  static constexpr const char* kBetweenPairs[] = {"+", "-->", "+"};
  text += ' ';
  for (std::size_t pair = 0; pair < 4; ++pair) {
    // Pair 1 is preceded by "+", pair 2 by "-->" and pair 3 by "+".
    if (pair > 0) text += kBetweenPairs[pair - 1];
    AppendNumber(text, b(2 * pair));
    text += "chem";
    AppendNumber(text, b(2 * pair + 1));
  }
  text += " (rate=";
  AppendNumber(text, b(8));
  text += ')';
}

void HalfLivesGene::DescribeBody(std::string& text) const {
  // Width 4 leaves at least one blank even before a three-digit value: 200 gives " 200" and 5
  // gives "   5".
  for (std::uint8_t value : body()) AppendNumber(text, value, 4);
}

void InitialConcentrationGene::DescribeBody(std::string& text) const {
  text += " chem";
  AppendNumber(text, b(0));
  text += ": ";
  AppendNumber(text, b(1));
}

const std::array<GeneKind, kKindCount>& KindTable() { return kKinds; }

const GeneKind* FindKind(std::uint8_t type, std::uint8_t subtype) {
  for (const GeneKind& kind : kKinds) {
    // A linear scan over the 19 rows in which the first match wins.
    if (kind.type == type && kind.subtype == subtype) return &kind;
  }
  return nullptr;
}

}  // namespace genome
