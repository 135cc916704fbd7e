// Writes the language server fuzzer's seed corpus into the folder given as
// the first argument, and empties (or creates) the working corpus folder
// given as the second. Each seed starts with the fuzzer's cut byte (see
// lsp_fuzz.cpp), then the client's bytes.

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "lsp/MessageReader.h"

namespace {

// Wraps a JSON body with lsp::FrameMessage so it reads as one message in the client's byte stream.
std::string Message(const std::string& json) { return lsp::FrameMessage(json); }

// Params are pasted in as raw text, so callers pass JSON such as "null" or "{}". Having an id
// makes this a request.
std::string Request(int id, const std::string& method, const std::string& params) {
  return Message(R"({"jsonrpc":"2.0","id":)" + std::to_string(id) + R"(,"method":")" + method +
                 R"(","params":)" + params + "}");
}

// Without an id the message is a notification, which gets no reply.
std::string Notification(const std::string& method, const std::string& params) {
  return Message(R"({"jsonrpc":"2.0","method":")" + method + R"(","params":)" + params + "}");
}

const std::string kUri = R"({"uri":"file:///s.vesk"})";

// Params for the position requests, all aimed at the one document; line and character are 0-based.
std::string At(int line, int character) {
  return R"({"textDocument":)" + kUri + R"(,"position":{"line":)" + std::to_string(line) +
         R"(,"character":)" + std::to_string(character) + "}}";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: lsp_fuzz_seeds seed-folder work-folder\n";
    return 1;
  }
  namespace fs = std::filesystem;
  // Both folders are removed and recreated, so nothing left over from an earlier run stays in the
  // seeds or in the working corpus.
  for (const char* folder : {argv[1], argv[2]}) {
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
  // The initialize request followed by the initialized notification, in the order the protocol
  // wants them.
  const std::string initialize = Request(1, "initialize", R"({"capabilities":{}})") +
                                 Notification("initialized", "{}");
  const std::string open = Notification(
      "textDocument/didOpen",
      R"({"textDocument":{"uri":"file:///s.vesk","languageId":"vesk","version":1,"text":)"
      R"("scrp 1 2 3 4\n  doif va00 eq 1\nouts \"caf\u00e9\" dbg: tack ownr\n endi\nsubr x\nretn\nendm\nsetv va00 gnam\n"}})");
  const std::string document = R"({"textDocument":)" + kUri + "}";
  // A text long enough to be decoded by the server's own string scanner.
  std::string longText;
  // Twelve copies of a line with escapes, a surrogate pair, a tab and a CR LF.
  for (int i = 0; i < 12; ++i) longText += R"(outs \"caf\u00e9 \ud83d\ude00 \u00e9t\u00e9\"\tsetv va00 1\r\n)";
  const std::string longOpen = Notification(
      "textDocument/didOpen",
      R"({"textDocument":{"uri":"file:///s.vesk","languageId":"vesk","version":1,"text":")" + longText + "\"}}");
  // Each seed's first byte picks where the fuzzer cuts the stream; for example, 0x07 cuts after 7
  // bytes. The second seed sends hover before initialize, then an unterminated body, an array
  // body, a non-numeric Content-Length, an unknown method and exit without shutdown. The fourth
  // opens a document with no initialize at all.
  const std::string seeds[] = {
      std::string(1, '\x07') + initialize + open + Request(2, "textDocument/hover", At(2, 1)) +
          Request(3, "textDocument/completion", At(1, 7)) + Request(4, "textDocument/formatting", document) +
          Request(5, "textDocument/semanticTokens/full", document) +
          Request(6, "textDocument/documentSymbol", document) +
          Notification("textDocument/didChange",
                       R"({"textDocument":{"uri":"file:///s.vesk","version":2},"contentChanges":[{"text":"outv 1\r\n"}]})") +
          Notification("textDocument/didClose", document) + Request(7, "shutdown", "null") +
          Notification("exit", "null"),
      std::string(1, '\x20') + Request(1, "textDocument/hover", At(0, 0)) + initialize +
          Message("{\"jsonrpc\":\"2.0\",") + Message("[]") + "Content-Length: x\r\n\r\n" +
          Request(2, "no/such", "{}") + Notification("exit", "{}"),
      std::string(1, '\x00') + initialize + open + Request(2, "textDocument/completion", At(2, 16)) +
          Request(3, "textDocument/hover", At(99, 99)),
      std::string(1, '\x05') + longOpen,
      std::string(1, '\x31') + initialize + longOpen + Request(2, "textDocument/semanticTokens/full", document),
  };
  int number = 0;
  for (const std::string& seed : seeds) {
    // The files are named seed0, seed1 and so on, and written in binary mode so the CR LF bytes go
    // out exactly as built.
    std::ofstream(fs::path(argv[1]) / ("seed" + std::to_string(number++)), std::ios::binary) << seed;
  }
  return 0;
}
