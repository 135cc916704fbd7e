#include "lsp/Diagnostics.h"

#include "lsp/LspTexts.h"

namespace lsp {

namespace {
constexpr int kSeverityError = 1;
}  // namespace

Json Diagnostics(const ScriptDocument& document) {
  const script::ScriptChecker& checker = document.checker();
  const script::TokenList tokens = checker.tokens();
  const int end = static_cast<int>(document.checkedText().size());
  Json list = Json::array();
  for (int index : checker.errorStatements()) {
    const script::StatementRecord& record = checker.statements()[static_cast<size_t>(index)];
    int begin = end;
    int finish = end;
    if (record.firstToken >= 0) {
      const script::Token first = tokens[static_cast<size_t>(record.firstToken)];
      begin = first.sourceOffset;
      finish = begin;
      if (record.lastToken >= record.firstToken) {
        const script::Token last = tokens[static_cast<size_t>(record.lastToken)];
        // A line break ends the range at the end of its line, not on the next.
        finish = last.sourceOffset + (script::IsLineBreak(last) ? 0 : last.length);
      }
    }
    list.push_back(Json{{"range", RangeJson(document.positions(), begin, finish)},
                        {"severity", kSeverityError},
                        {"source", texts::kDiagnosticSource},
                        {"message", record.message}});
  }
  return list;
}

}  // namespace lsp
