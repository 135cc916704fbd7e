#pragma once

// Every text that vesk-lsp shows to the user or writes into a reply, once.
namespace lsp::texts {

inline constexpr char kServerName[] = "vesk-lsp";
// The `source` of every diagnostic.
inline constexpr char kDiagnosticSource[] = "vesk";

inline constexpr char kUsage[] =
    "usage: vesk-lsp [--syntax FILE] [--stdio]\n"
    "Speaks the Language Server Protocol on standard input and output.\n"
    "Without --syntax the client's initializationOptions.syntaxFile is used,\n"
    "else the attached game's \"Main Directory\" followed by \"vesk.syntax\".\n";

// Syntax description (each shown with window/showMessage).
// Followed by the path, ": " and the reason.
inline constexpr char kSyntaxLoadFailed[] = "vesk-lsp: cannot load the syntax description ";
// Followed by the locator's report.
inline constexpr char kNoAttachedGame[] =
    "vesk-lsp: no syntax description: no --syntax, no initializationOptions.syntaxFile, "
    "and the attached game cannot be found: ";
inline constexpr char kCheckingOff[] =
    ". Scripts are not checked until it loads; the file is read again when it changes.";
// Followed by the path.
inline constexpr char kSyntaxReloaded[] = "vesk-lsp: syntax description read again from ";

// After the number of errors left out of a document's diagnostics.
inline constexpr char kMoreErrors[] = " more errors are not listed: only the first 1000 are.";

// Formatting.
inline constexpr char kNotFormatted[] =
    "vesk-lsp: the script has errors and was not formatted; correct them first.";
inline constexpr char kNotFormattedNoSyntax[] =
    "vesk-lsp: no syntax description is loaded, so the script was not formatted.";

// A document sent with bytes that are not UTF-8: followed by the URI, then
// kNotUtf8Place, the line, kNotUtf8Column and the column (both from 1, the
// column in UTF-16 units as the protocol counts them).
inline constexpr char kNotUtf8[] = "vesk-lsp: bytes that are not UTF-8 were replaced by U+FFFD in ";
inline constexpr char kNotUtf8Place[] = "; the first at line ";
inline constexpr char kNotUtf8Column[] = ", column ";

// Rename.
inline constexpr char kBadLabelName[] =
    "Invalid params: a label starts with a letter and holds no blank, quote or bracket";
inline constexpr char kNoLabelHere[] = "Invalid params: there is no subroutine label at the position";

// Protocol errors (the `message` of an error reply).
inline constexpr char kParseError[] = "Parse error: the message is not JSON";
inline constexpr char kBadHeader[] = "Parse error: bad message header: ";
inline constexpr char kInvalidRequest[] = "Invalid request: not a JSON-RPC 2.0 request or notification";
inline constexpr char kNotInitialized[] = "Server not initialized: send initialize first";
inline constexpr char kAlreadyInitialized[] = "Invalid request: initialize was already received";
inline constexpr char kShutDown[] = "Invalid request: the server is shutting down";
// Followed by the method name.
inline constexpr char kMethodNotFound[] = "Method not found: ";
inline constexpr char kInvalidParams[] = "Invalid params: ";
inline constexpr char kUnknownDocument[] = "Invalid params: the document is not open: ";
inline constexpr char kInternalError[] = "Internal error: ";

// Quick fixes. Followed by the word and a closing "'".
inline constexpr char kInsertCloser[] = "Insert '";
// Followed by the word, kReplaceWith, the known word and a closing "'".
inline constexpr char kReplaceWord[] = "Replace '";
inline constexpr char kReplaceWith[] = "' with '";

}  // namespace lsp::texts
