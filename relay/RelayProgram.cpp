/*
 * Parses the relay program's command line, checks the listen address, makes a fresh token, and
 * serves until the server's Run returns. The steps run in a fixed order: arguments, address,
 * default game, token, listen, token file, serving line, control handler, Run. The token file is
 * written only after Listen succeeds, because it is keyed by the port actually bound. The serving
 * line is flushed so that a parent reading the output sees it at once. Every path that ends after
 * the token file is written removes that file again.
 */
#include "relay/RelayProgram.h"

#include <ostream>
#include <string_view>

#include "engine/RelayToken.h"
#include "engine/WhichEngine.h"
#include "platform/ConsoleControl.h"
#include "platform/PrivateFile.h"
#include "platform/TcpSocket.h"
#include "relay/RelayServer.h"
#include "relay/RelayTexts.h"

namespace relay {

namespace {

// `format` with each "%s" replaced by the next of `values`.
std::string Fill(std::string_view format, std::initializer_list<std::string> values) {
  // Once the values run out, any further "%s" is copied as it stands. Example: Fill("a %s b %s",
  // {"x"}) gives "a x b %s".
  std::string text;
  auto value = values.begin();
  for (size_t at = 0; at < format.size(); ++at) {
    if (format.compare(at, 2, "%s") == 0 && value != values.end()) {
      text += *value++;
      ++at;
    } else {
      text += format[at];
    }
  }
  return text;
}

}  // namespace

int RunRelay(const std::vector<std::string>& args, std::istream& /*in*/, std::ostream& out,
             std::ostream& err) {
  RelayOptions options;
  // Starts from the defaults, so that leaving out --listen parses back to the default host and
  // port.
  std::string listen = options.host + ":" + std::to_string(options.port);
  bool allowRemote = false;
  bool gameGiven = false;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--allow-remote") {
      allowRemote = true;
    } else if ((args[i] == "--game" || args[i] == "--listen") && i + 1 < args.size()) {
      (args[i] == "--game" ? options.gameName : listen) = args[i + 1];
      // An explicit --game keeps its value, even an empty one, from being replaced by the registry
      // default. When an option is repeated, the last one wins.
      gameGiven |= args[i] == "--game";
      ++i;
    } else {
      // This branch takes any other argument, and also --game or --listen given last with no
      // value.
      err << texts::kUsage;
      return kRelayBadArguments;
    }
  }
  if (!platform::ParseHostPort(listen, options.host, options.port)) {
    err << Fill(texts::kBadAddress, {listen}) << texts::kUsage;
    return kRelayBadArguments;
  }
  // A non-loopback host is refused unless --allow-remote is given; with it, the relay only warns
  // and goes on.
  if (!platform::IsLoopbackHost(options.host)) {
    if (!allowRemote) {
      err << Fill(texts::kRemoteRefused, {listen});
      return kRelayBadArguments;
    }
    err << Fill(texts::kRemoteWarning, {listen});
  }
  if (!gameGiven) options.gameName = engine::WhichEngine().GameName();
  options.token = engine::MakeToken();

  RelayServer server(options, err);
  std::string error, tokenPath;
  if (!server.Listen(error)) {
    err << Fill(texts::kCannotListen, {error});
    return kRelayFailed;
  }
  if (!engine::WriteTokenFile(server.port(), options.token, tokenPath, error)) {
    err << Fill(texts::kCannotWriteToken, {error});
    return kRelayFailed;
  }
  out << Fill(texts::kServing,
              {options.gameName, options.host + ":" + std::to_string(server.port()), tokenPath})
      << std::flush;
  // A control event takes the token with it and ends the process.
  platform::SetConsoleControlHandler([tokenPath](int /*signal*/) {
    platform::RemovePrivateFile(tokenPath);
    return false;
  });
  server.Run();
  // Run returns only after Stop; the token file is removed here too, on that path.
  platform::RemovePrivateFile(tokenPath);
  return kRelayStopped;
}

}  // namespace relay
