// ScriptChecker: analysis of a whole text and its rich-text document.

#include <algorithm>
#include <cstddef>

#include "script/CheckerMessages.h"
#include "script/RichText.h"
#include "script/ScriptChecker.h"

namespace script {

namespace {
constexpr size_t kInitialStatementRoom = 5000;
constexpr size_t kInitialErrorRoom = 500;
}  // namespace

void ScriptChecker::AnalyseText(std::string_view source) {
  Reset();
  richText_.clear();
  errorStatements_.reserve(kInitialErrorRoom);
  Tokenize(source);
  statements_.reserve(kInitialStatementRoom);
  position_ = 0;
  // Each token takes its text and a colour prefix of some 20 characters;
  // room that is never touched costs nothing.
  richText_.reserve(kRtfHeader.size() + source.size() * 5 + 1);
  richText_.append(kRtfHeader);
  const int count = static_cast<int>(tokens_.size());

  while (cursor_ < count) {
    StatementRecord record;
    record.firstToken = cursor_;
    record.result = ParseStatement(record.indent, record.scriptState, record.classifier);
    int last = cursor_ - 1;
    int steppedOver = -1;  // a line break taken after the statement, or -1
    if (record.result == ParseResult::kSuccess) {
      if (cursor_ < count && !IsLineBreak(tokens_[last]) && IsLineBreak(tokens_[cursor_])) {
        steppedOver = cursor_++;
      }
    } else if (record.result == ParseResult::kErrorAtToken) {
      if (IsLineBreak(tokens_[last])) {
        message_ += kGotEndOfLine;
        steppedOver = last;
        --last;
      } else {
        message_ += kGotToken;
        message_ += tokens_[last].text;
        message_ += '\'';
        while (cursor_ < count) {
          Token& t = tokens_[cursor_];
          if (IsLineBreak(t)) {
            steppedOver = cursor_++;
            break;
          }
          if (t.tokenClass == TokenClass::kComment || IsStatementStart(t)) break;
          t.tokenClass = TokenClass::kErrorRegion;
          last = cursor_++;
        }
      }
    } else {
      message_ += kGotEndOfSource;
    }
    record.lastToken = last;
    if (record.result != ParseResult::kSuccess) record.message = message_;
    record.lineNumber = static_cast<int>(statements_.size()) + 1;
    RenderFragment(record, steppedOver);
    statements_.push_back(std::move(record));
    if (statements_.back().result != ParseResult::kSuccess) {
      errorStatements_.push_back(static_cast<int>(statements_.size()) - 1);
    }
  }

  const int ordinaryRecords = static_cast<int>(statements_.size());
  while (!blockStack_.empty()) {
    StatementRecord record;
    record.result = ParseResult::kErrorAtToken;
    record.message = std::string(InnermostCloserExpected()) + kGotEndOfSource;
    record.lineNumber = ordinaryRecords;
    statements_.push_back(std::move(record));
    errorStatements_.push_back(static_cast<int>(statements_.size()) - 1);
    blockStack_.pop_back();
  }
  richText_.append(kRtfEnd);
  // The document is complete and will not move: point each record at its line.
  size_t offset = kRtfHeader.size();
  for (StatementRecord& record : statements_) {
    record.fragment = std::string_view(richText_).substr(offset, record.fragmentLength);
    offset += record.fragmentLength;
  }
}

void ScriptChecker::RenderFragment(StatementRecord& record, int steppedOverLineBreak) {
  std::string& out = richText_;
  const size_t start = out.size();
  out.append(kRtfLineStart);
  Token& first = tokens_[record.firstToken];
  if (IsLineBreak(first)) {
    out.append(kRtfLineEnd);
    first.richTextPosition = position_;
    position_ += 2;
  } else {
    for (int i = 0; i < record.indent; ++i) out.append(kRtfIndent);
    if (record.indent > 0) position_ += record.indent;
    for (int i = record.firstToken; i <= record.lastToken; ++i) {
      Token& t = tokens_[i];
      out.append(kRtfTokenStart);
      out.append(RtfColourCode(t.tokenClass, record.result));
      AppendRtfEscaped(out, t.text);
      t.richTextPosition = position_;
      if (i < record.lastToken) {
        out.push_back(' ');
        position_ += t.length + 1;
      } else {
        out.append(kRtfLineEnd);
        position_ += t.length + 2;
      }
    }
  }
  if (steppedOverLineBreak >= 0) tokens_[steppedOverLineBreak].richTextPosition = position_ - 2;
  record.fragmentLength = static_cast<int>(out.size() - start);
}

const std::string& ScriptChecker::GetRichText() const {
  return richText_;
}

void ScriptChecker::CopyResults(std::vector<Token>& tokens,
                                std::vector<StatementRecord>& statements,
                                std::vector<int>& errorStatements) const {
  tokens = tokens_;
  statements = statements_;
  errorStatements = errorStatements_;
}

}  // namespace script
