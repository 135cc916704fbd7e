// libFuzzer target: feeds each input to a fresh language server as the
// client's byte stream. The first byte picks where the rest is cut in two,
// so that messages also arrive split. The server checks scripts against a
// small syntax description written once into a scratch folder; every
// outgoing frame must be well formed (a header, then a body of JSON). The
// bytes after the first header up to the next one (or all of them) are also
// parsed as a body by the server's own parse and by the JSON library alone:
// both must agree. Last, the input drives a run of range edits on a small
// text: lsp::ApplyEdit, given protocol positions, must make the same text
// as plain replaces at the byte offsets they stand for.

#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "archive/SyntaxDescription.h"
#include "lsp/LanguageServer.h"
#include "lsp/MessageJson.h"
#include "lsp/MessageReader.h"
#include "lsp/TextEdits.h"

namespace {

namespace fs = std::filesystem;

void Add(archive::SyntaxDescription& syntax, int table, const char* name, const char* letters,
         int subtable = 0) {
  archive::SyntaxEntry entry;
  entry.name = name;
  entry.argumentTypes = letters;
  entry.argumentNames = letters;
  entry.subtable = subtable;
  entry.kind = table;
  entry.help = "help";
  syntax.tables[static_cast<size_t>(table)].push_back(entry);
}

const std::string& SyntaxPath() {
  static const std::string path = [] {
    std::string pattern = (fs::temp_directory_path() / "lsp_fuzz_XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    archive::SyntaxDescription syntax;
    syntax.tables.resize(16);
    syntax.categoryNames = {"All"};
    for (auto [name, letters] : {std::pair{"outs", "s"},
                                 {"outv", "d"},
                                 {"setv", "vd"},
                                 {"targ", "a"},
                                 {"doif", "c"},
                                 {"endi", ""},
                                 {"scrp", "IIII"},
                                 {"endm", ""},
                                 {"subr", "#"},
                                 {"retn", ""},
                                 {"mesg", "m"}}) {
      Add(syntax, 0, name, letters);
    }
    Add(syntax, 0, "dbg:", "*", 15);
    Add(syntax, 1, "rand", "ii");
    Add(syntax, 2, "va00", "");
    Add(syntax, 3, "posx", "");
    Add(syntax, 4, "gnam", "");
    Add(syntax, 5, "ownr", "");
    Add(syntax, 15, "tack", "a");
    const std::string file = pattern + "/vesk.syntax";
    if (!syntax.Save(file)) std::abort();
    static const std::string folder = pattern;
    std::atexit([] { fs::remove_all(folder); });
    return file;
  }();
  return path;
}

// The protocol position of byte `offset` of `text`, counted here on its own
// (lines end in CR LF, CR or LF; the text is ASCII, one unit a byte).
lsp::Position PositionAt(const std::string& text, size_t offset) {
  lsp::Position position;
  size_t lineStart = 0;
  for (size_t i = 0; i < offset; ++i) {
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) {
      ++position.line;
      lineStart = i + 1;
    }
  }
  position.character = static_cast<int>(offset - lineStart);
  return position;
}

// An offset that does not stand between the CR and LF of one line end.
size_t Placeable(const std::string& text, size_t offset) {
  return offset > 0 && offset < text.size() && text[offset - 1] == '\r' && text[offset] == '\n' ? offset - 1
                                                                                                  : offset;
}

void CheckRangeEdits(std::string_view bytes) {
  static const char kAlphabet[] = "ab \r\n";
  std::string plain;
  for (size_t i = 0; i < bytes.size() && i < 32; ++i) {
    plain += kAlphabet[static_cast<unsigned char>(bytes[i]) % 5];
  }
  std::string edited = plain;
  for (size_t i = 32; i + 3 <= bytes.size() && i < 32 + 3 * 64; i += 3) {
    const auto a = static_cast<unsigned char>(bytes[i]);
    const auto b = static_cast<unsigned char>(bytes[i + 1]);
    const auto c = static_cast<unsigned char>(bytes[i + 2]);
    const size_t begin = Placeable(plain, a % (plain.size() + 1));
    const size_t end = Placeable(plain, begin + b % (plain.size() - begin + 1));
    std::string newText;
    for (int k = 0; k < c % 4; ++k) newText += kAlphabet[(c >> (2 + k)) % 5];
    const lsp::TextRange range{PositionAt(plain, begin), PositionAt(plain, end)};
    plain.replace(begin, end - begin, newText);
    if (!lsp::ApplyEdit(edited, range, newText) || edited != plain) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  const size_t cut = bytes.empty() ? 0 : data[0] % (bytes.size() + 1);

  const size_t header = bytes.find("\r\n\r\n");
  std::string_view first = header == std::string_view::npos ? bytes : bytes.substr(header + 4);
  first = first.substr(0, first.find("Content-Length"));
  const lsp::Json ours = lsp::ParseMessage(first);
  const lsp::Json library = lsp::Json::parse(first, nullptr, false);
  if (ours.is_discarded() != library.is_discarded()) std::abort();
  if (!library.is_discarded() && ours != library) std::abort();

  lsp::MessageReader replies;
  lsp::LanguageServer server(SyntaxPath(), [&replies](const std::string& frame) { replies.Feed(frame); });
  server.Receive(bytes.substr(0, cut));
  server.Receive(bytes.substr(cut));

  std::string body, error;
  while (true) {
    const lsp::MessageReader::Result result = replies.Next(body, error);
    if (result == lsp::MessageReader::Result::kNeedMore) break;
    if (result == lsp::MessageReader::Result::kBadHeader) std::abort();
    if (lsp::Json::parse(body, nullptr, false).is_discarded()) std::abort();
  }
  CheckRangeEdits(bytes);
  return 0;
}
