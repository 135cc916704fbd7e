#include "lsp/VeskLsp.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "lsp/LanguageServer.h"
#include "lsp/LspTexts.h"

namespace lsp {

namespace {

// Writes all of `bytes`; false when the descriptor refuses them.
bool WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

int RunVeskLsp(const std::vector<std::string>& args, int in, int out, std::ostream& err) {
  std::string syntaxPath;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      // On standard output, as every program gives its usage: no server runs.
      WriteAll(out, texts::kUsage);
      return kExitAfterShutdown;
    }
    if (a == "--stdio") continue;
    if (a == "--syntax" && i + 1 < args.size() && !args[i + 1].empty()) {
      syntaxPath = args[++i];
    } else if (a.rfind("--syntax=", 0) == 0 && a.size() > std::strlen("--syntax=")) {
      syntaxPath = a.substr(std::strlen("--syntax="));
    } else {
      err << "vesk-lsp: bad argument '" << a << "'\n" << texts::kUsage << std::flush;
      return kExitUsage;
    }
  }

  // A client that goes away must end the server through a failed write,
  // not through SIGPIPE.
  ::signal(SIGPIPE, SIG_IGN);
  bool writeFailed = false;
  LanguageServer server(syntaxPath, [&](const std::string& frame) {
    if (!writeFailed && !WriteAll(out, frame)) writeFailed = true;
  });
  char buffer[65536];
  while (!server.exited() && !writeFailed) {
    const ssize_t n = ::read(in, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // the client closed its end
    server.Receive(std::string_view(buffer, static_cast<size_t>(n)));
  }
  if (writeFailed) return kExitUnexpected;
  return server.exitStatus();
}

}  // namespace lsp
