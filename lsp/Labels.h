#pragma once

#include <string>
#include <vector>

#include "lsp/ScriptDocument.h"
#include "lsp/TextRange.h"

namespace lsp {

// One place a subroutine label stands: its "subr" line (the definition) or
// a use ("gsub" and any other command that takes a label).
struct LabelOccurrence {
  TextRange range;
  bool definition = false;
  friend bool operator==(const LabelOccurrence&, const LabelOccurrence&) = default;
};

// Every occurrence, in text order, of the label at a position, within the
// script that holds it (labels of two scripts are different labels, even
// when spelled alike; spellings must match exactly). `name` is empty when
// no label stands at the position.
struct LabelUses {
  std::string name;
  std::vector<LabelOccurrence> occurrences;
};

// The label whose token holds `position`, or ends at it (the cursor just
// after a word).
LabelUses LabelAt(const ScriptDocument& document, Position position);

// True when `name` can stand as a label, as one token the checker takes
// for a label: a letter first, then no blank, line end, quote or bracket.
bool IsValidLabel(const std::string& name);

}  // namespace lsp
