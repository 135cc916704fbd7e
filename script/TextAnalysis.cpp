// ScriptChecker: analysis of a whole text and its rich-text document.

#include <algorithm>
#include <cstddef>

#include "script/CheckerMessages.h"
#include "script/HugeRegion.h"
#include "script/Lexer.h"
#include "script/RichText.h"
#include "script/ScriptChecker.h"

namespace script {

namespace {
constexpr size_t kInitialErrorRoom = 500;

// Length of `text` once AppendEscaped has put a backslash before each '\',
// '{' and '}'.
size_t EscapedLength(std::string_view text) {
  size_t length = text.size();
  for (char c : text) length += c == '\\' || c == '{' || c == '}';
  return length;
}
}  // namespace

void ScriptChecker::AddError(int statement, const char* head, Ending ending, int token) {
  errorStatements_.push_back(statement);
  ErrorDetail detail;
  detail.token = static_cast<std::uint32_t>(token);
  detail.ending = ending;
  // Texts of nothing but errors repeat one head: look at the last one first.
  size_t index = errorHeads_.size();
  if (!errorDetails_.empty() && errorHeads_[errorDetails_[errorDetails_.size() - 1].head] == head) {
    index = errorDetails_[errorDetails_.size() - 1].head;
  } else {
    index = static_cast<size_t>(std::find(errorHeads_.begin(), errorHeads_.end(), head) - errorHeads_.begin());
    if (index == errorHeads_.size()) errorHeads_.push_back(head);
  }
  detail.head = static_cast<std::uint16_t>(index);
  errorDetails_.push_back(detail);
}

std::string ScriptChecker::ErrorMessage(size_t error) const {
  const ErrorDetail& detail = errorDetails_[error];
  std::string message = errorHeads_[detail.head];
  switch (detail.ending) {
    case Ending::kEndOfLine: message += kGotEndOfLine; break;
    case Ending::kEndOfSource: message += kGotEndOfSource; break;
    case Ending::kToken:
      message += kGotToken;
      message += TextOf(static_cast<int>(detail.token));
      message += '\'';
      break;
  }
  return message;
}

void ScriptChecker::AnalyseText(std::string_view source) {
  Reset();
  errorStatements_.reserve(kInitialErrorRoom);
  Tokenize(source);
  // The text and its tokens are complete: room that a big one's last
  // region has past them is given back before the statements and the
  // document take theirs.
  text_.ShrinkToFit();
  tokens_.ShrinkToFit();
  int position = 0;  // running position in the reformatted text
  size_t documentSize = kRtfHeader.size();
  ScriptClassifier lastClassifier;
  const int count = static_cast<int>(tokens_.size());

  while (cursor_ < count) {
    CompactStatement statement;
    statement.firstToken = static_cast<uint32_t>(cursor_);
    int indent = 0, scriptState = 0;
    ScriptClassifier classifier;
    const int result = ParseStatement(indent, scriptState, classifier);
    int last = cursor_ - 1;
    Ending ending = Ending::kEndOfSource;
    int errorToken = 0;
    bool steppedOver = false;  // a line break taken after the statement
    if (result == ParseResult::kSuccess) {
      if (cursor_ < count && !IsLineBreakAt(last) && IsLineBreakAt(cursor_)) {
        steppedOver = true;
        ++cursor_;
      }
    } else if (result == ParseResult::kErrorAtToken) {
      if (IsLineBreakAt(last)) {
        message_ += kGotEndOfLine;
        ending = Ending::kEndOfLine;
        steppedOver = true;
        --last;
      } else {
        message_ += kGotToken;
        message_ += TextOf(last);
        message_ += '\'';
        ending = Ending::kToken;
        errorToken = last;
        while (cursor_ < count) {
          const int t = cursor_;
          if (IsLineBreakAt(t)) {
            steppedOver = true;
            ++cursor_;
            break;
          }
          if (ClassOf(t) == TokenClass::kComment || IsStatementStartAt(t)) break;
          SetClass(t, TokenClass::kErrorRegion);
          last = cursor_++;
        }
      }
    } else {
      message_ += kGotEndOfSource;
    }
    statement.position = static_cast<uint32_t>(position);
    statement.fragmentStart = static_cast<uint32_t>(documentSize);
    statement.indent = static_cast<int8_t>(indent);
    statement.result = static_cast<int8_t>(result);
    statement.scriptState = static_cast<int8_t>(scriptState);
    statement.steppedOver = steppedOver;
    documentSize += MeasureFragment(statement, last, position);
    const int index = static_cast<int>(statements_.size());
    if (!(classifier == lastClassifier)) {
      classifiers_.emplace_back(index, classifier);
      lastClassifier = classifier;
    }
    statements_.push_back(statement);
    if (result != ParseResult::kSuccess) AddError(index, messageHead_, ending, errorToken);
  }
  endPosition_ = position;
  statements_.ShrinkToFit();

  const int ordinaryRecords = static_cast<int>(statements_.size());
  while (!blockStack_.empty()) {
    AddError(ordinaryRecords + openAtEnd_, InnermostCloserExpected(), Ending::kEndOfSource, 0);
    ++openAtEnd_;
    blockStack_.pop_back();
  }
  if (!writeRichText_) {
    // The empty document, as after Reset; a larger one written before is let go.
    std::string().swap(richText_);
    richText_.append(kRtfHeader);
    richText_.append(kRtfEnd);
    analysed_ = true;
    return;
  }
  // The document is written once its size is known, so that it never grows.
  const size_t documentEnd = documentSize + kRtfEnd.size();
  richText_.clear();
  if (richText_.capacity() < documentEnd) richText_.shrink_to_fit();
  if (richText_.capacity() < documentEnd) {
    richText_.reserve(documentEnd);
    // A big document's room is mapped 2 MiB at a time where the kernel can.
    AdviseHugePages(richText_.data(), richText_.capacity());
  }
  richText_.append(kRtfHeader);
  for (int i = 0; i < ordinaryRecords; ++i) RenderFragment(statements_[i], LastTokenOf(i));
  richText_.append(kRtfEnd);
  documentWritten_ = true;
  analysed_ = true;
}

size_t ScriptChecker::MeasureFragment(const CompactStatement& statement, int lastToken, int& position) const {
  size_t length = kRtfLineStart.size();
  const int first = static_cast<int>(statement.firstToken);
  if (IsLineBreakAt(first)) {
    position += 2;
    return length + kRtfLineEnd.size();
  }
  if (statement.indent > 0) {
    length += kRtfIndent.size() * static_cast<size_t>(statement.indent);
    position += statement.indent;
  }
  for (int i = first; i <= lastToken; ++i) {
    const std::string_view text = TextOf(i);
    length +=
        kRtfTokenStart.size() + RtfColourCode(ClassOf(i), statement.result).size() + EscapedLength(text);
    if (i < lastToken) {
      length += 1;
      position += LengthOf(i) + 1;
    } else {
      length += kRtfLineEnd.size();
      position += LengthOf(i) + 2;
    }
  }
  return length;
}

void ScriptChecker::RenderFragment(const CompactStatement& statement, int lastToken) {
  std::string& out = richText_;
  out.append(kRtfLineStart);
  const int first = static_cast<int>(statement.firstToken);
  if (IsLineBreakAt(first)) {
    out.append(kRtfLineEnd);
    return;
  }
  for (int i = 0; i < statement.indent; ++i) out.append(kRtfIndent);
  for (int i = first; i <= lastToken; ++i) {
    out.append(kRtfTokenStart);
    out.append(RtfColourCode(ClassOf(i), statement.result));
    AppendRtfEscaped(out, TextOf(i));
    if (i < lastToken)
      out.push_back(' ');
    else
      out.append(kRtfLineEnd);
  }
}

const std::string& ScriptChecker::GetRichText() const { return richText_; }

void ScriptChecker::CopyResults(std::vector<Token>& tokens, std::vector<StatementRecord>& statements,
                                std::vector<int>& errorStatements) const {
  const int count = static_cast<int>(tokens_.size());
  tokens.clear();
  tokens.reserve(tokens_.size());
  if (!analysed_) {
    for (int i = 0; i < count; ++i) tokens.push_back(MakeToken(i));
  } else {
    // Statement by statement, with the colouring's running position, rather
    // than looking up each token's statement again.
    for (int i = 0; i < count; ++i) tokens.push_back(MakeToken(i, false));
    for (int s = 0; s < static_cast<int>(statements_.size()); ++s) {
      const CompactStatement& statement = statements_[s];
      const int first = static_cast<int>(statement.firstToken);
      const int last = LastTokenOf(s);
      int position = static_cast<int>(statement.position);
      if (!IsLineBreakAt(first) && statement.indent > 0) position += statement.indent;
      for (int i = first; i <= last; ++i) {
        tokens[i].richTextPosition = position;
        position += tokens[i].length + 1;
      }
      if (statement.steppedOver) tokens[last + 1].richTextPosition = EndPositionOf(s) - 2;
    }
  }
  const StatementList statementList = this->statements();
  statements.assign(statementList.begin(), statementList.end());
  errorStatements = errorStatements_;
}

}  // namespace script
