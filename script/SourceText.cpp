#include "script/SourceText.h"

#include <algorithm>

namespace script {

SourceText::SourceText(std::string original) : originalSize_(static_cast<int>(original.size())) {
  checked_.reserve(original.size() + original.size() / 16);
  lineStarts_.push_back(0);
  for (size_t i = 0; i < original.size(); ++i) {
    const char c = original[i];
    if (c == '\n' && (i == 0 || original[i - 1] != '\r')) {
      insertedCRs_.push_back(static_cast<int>(checked_.size()));
      checked_.push_back('\r');
    }
    checked_.push_back(c);
    const bool lineEnds = c == '\n' || (c == '\r' && (i + 1 == original.size() || original[i + 1] != '\n'));
    if (lineEnds) lineStarts_.push_back(static_cast<int>(i + 1));
  }
}

SourceText::Location SourceText::LocationOf(int offset) const {
  offset = std::clamp(offset, 0, static_cast<int>(checked_.size()));
  // Inserted CRs before `offset` are not in the file.
  const int inserted = static_cast<int>(
      std::lower_bound(insertedCRs_.begin(), insertedCRs_.end(), offset) - insertedCRs_.begin());
  const int original = std::min(offset - inserted, originalSize_);
  const auto line = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), original) - 1;
  Location location;
  location.line = static_cast<int>(line - lineStarts_.begin()) + 1;
  location.column = original - *line + 1;
  return location;
}

}  // namespace script
