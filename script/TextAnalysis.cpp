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

// Length of `text` once AppendEscaped has put a backslash before each '\',
// '{' and '}'.
size_t EscapedLength(std::string_view text) {
  size_t length = text.size();
  for (char c : text) length += c == '\\' || c == '{' || c == '}';
  return length;
}
}  // namespace

std::string ScriptChecker::ErrorMessage(int statement) const {
  const int ordinary = static_cast<int>(statements_.size());
  if (statement >= ordinary) {  // a block left open: the text ended
    return std::string(CheckerMessageText(openMessages_[static_cast<size_t>(statement - ordinary)])) +
           kGotEndOfSource;
  }
  const CompactStatement& s = statements_[statement];
  std::string message = CheckerMessageText(s.Message());
  if (s.Result() == ParseResult::kOutOfTokens) return message + kGotEndOfSource;
  // An error at a line break left it out of the statement and marked it
  // ErrorToken; any other error token is the last before the rest of the
  // line that the colouring painted ErrorRegion.
  int last = LastTokenOf(statement);
  if (s.SteppedOver() && ClassOf(last + 1) == TokenClass::kErrorToken) return message + kGotEndOfLine;
  while (last > static_cast<int>(s.FirstToken()) && ClassOf(last) == TokenClass::kErrorRegion) --last;
  message += kGotToken;
  message += TextOf(last);
  message += '\'';
  return message;
}

void ScriptChecker::AnalyseText(std::string_view source) {
  Reset();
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
    statement.SetFirstToken(static_cast<uint32_t>(cursor_));
    int indent = 0, scriptState = 0;
    ScriptClassifier classifier;
    const int result = ParseStatement(indent, scriptState, classifier);
    int last = cursor_ - 1;
    bool steppedOver = false;  // a line break taken after the statement
    if (result == ParseResult::kSuccess) {
      if (cursor_ < count && !IsLineBreakAt(last) && IsLineBreakAt(cursor_)) {
        steppedOver = true;
        ++cursor_;
      }
    } else if (result == ParseResult::kErrorAtToken) {
      if (IsLineBreakAt(last)) {
        message_ += kGotEndOfLine;
        steppedOver = true;
        --last;
      } else {
        message_ += kGotToken;
        message_ += TextOf(last);
        message_ += '\'';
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
    statement.SetPosition(static_cast<uint32_t>(position));
    statement.SetIndent(indent);
    statement.SetFlags(result, scriptState, steppedOver);
    if (writeRichText_) fragmentStarts_.push_back(static_cast<uint32_t>(documentSize));
    documentSize += MeasureFragment(statement, last, position);
    const int index = static_cast<int>(statements_.size());
    if (!(classifier == lastClassifier)) {
      classifiers_.emplace_back(index, classifier);
      lastClassifier = classifier;
    }
    if (result != ParseResult::kSuccess) {
      statement.SetMessage(CheckerMessageOf(messageHead_));
      if (ordinaryErrors_ % kErrorSampleSpacing == 0) errorSamples_.push_back(static_cast<uint32_t>(index));
      ++ordinaryErrors_;
    }
    statements_.push_back(statement);
  }
  endPosition_ = position;
  statements_.ShrinkToFit();
  fragmentStarts_.ShrinkToFit();

  const int ordinaryRecords = static_cast<int>(statements_.size());
  while (!blockStack_.empty()) {
    openMessages_.push_back(CheckerMessageOf(InnermostCloserExpected()));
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
  const int first = static_cast<int>(statement.FirstToken());
  if (IsLineBreakAt(first)) {
    position += 2;
    return length + kRtfLineEnd.size();
  }
  if (statement.Indent() > 0) {
    length += kRtfIndent.size() * static_cast<size_t>(statement.Indent());
    position += statement.Indent();
  }
  for (int i = first; i <= lastToken; ++i) {
    int tokenClass;
    const std::string_view text = TextOf(i, tokenClass);
    length += kRtfTokenStart.size() + RtfColourCode(tokenClass, statement.Result()).size() + EscapedLength(text);
    // The text is the token's whole length (a line break's "\r\n" too).
    const int tokenLength = static_cast<int>(text.size());
    if (i < lastToken) {
      length += 1;
      position += tokenLength + 1;
    } else {
      length += kRtfLineEnd.size();
      position += tokenLength + 2;
    }
  }
  return length;
}

void ScriptChecker::RenderFragment(const CompactStatement& statement, int lastToken) {
  std::string& out = richText_;
  out.append(kRtfLineStart);
  const int first = static_cast<int>(statement.FirstToken());
  if (IsLineBreakAt(first)) {
    out.append(kRtfLineEnd);
    return;
  }
  for (int i = 0; i < statement.Indent(); ++i) out.append(kRtfIndent);
  for (int i = first; i <= lastToken; ++i) {
    int tokenClass;
    const std::string_view text = TextOf(i, tokenClass);
    out.append(kRtfTokenStart);
    out.append(RtfColourCode(tokenClass, statement.Result()));
    AppendRtfEscaped(out, text);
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
      const int first = static_cast<int>(statement.FirstToken());
      const int last = LastTokenOf(s);
      int position = static_cast<int>(statement.Position());
      if (!IsLineBreakAt(first) && statement.Indent() > 0) position += statement.Indent();
      for (int i = first; i <= last; ++i) {
        tokens[i].richTextPosition = position;
        position += tokens[i].length + 1;
      }
      if (statement.SteppedOver()) tokens[last + 1].richTextPosition = EndPositionOf(s) - 2;
    }
  }
  const StatementList statementList = this->statements();
  statements.assign(statementList.begin(), statementList.end());
  errorStatements = ErrorStatementsCopy();
}

std::vector<int> ScriptChecker::ErrorStatementsCopy() const {
  const ErrorStatementList errors = errorStatements();
  return std::vector<int>(errors.begin(), errors.end());
}

}  // namespace script
