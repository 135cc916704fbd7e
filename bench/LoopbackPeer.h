#pragma once

// The floor of a request through the relay: a bare loopback TCP round trip
// of the sizes a small command and its answer have on the relay's link.

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "engine/FrameReader.h"
#include "engine/RelayProtocol.h"
#include "platform/TcpSocket.h"

namespace bench {

// A loopback peer that answers every frame with a reply frame of the size
// the relay's answer to `outv 1` has, on a thread of its own.
class LoopbackPeer {
 public:
  LoopbackPeer() {
    using std::chrono::milliseconds;
    namespace proto = engine::relay;
    std::string error;
    if (!listener_.Listen("127.0.0.1", 0, error)) std::fprintf(stderr, "loopback peer: %s\n", error.c_str());
    thread_ = std::thread([this] {
      platform::TcpSocket peer = listener_.Accept(milliseconds(10000));
      engine::FrameReader reader(proto::kClientFrameLimit);
      const std::string reply = proto::EncodeFrame(proto::kReply, std::string(5, '\0') + "1");
      char kind = 0;
      std::string body;
      while (engine::ReceiveFrame(peer, reader, kind, body, milliseconds(-1), milliseconds(-1)) ==
             engine::Received::kFrame) {
        if (!peer.SendAll(reply.data(), reply.size(), milliseconds(10000))) break;
      }
    });
    std::string connectError;
    client_.Connect("127.0.0.1", listener_.port(), milliseconds(10000), connectError);
    request_ = proto::EncodeFrame(proto::kRequest, "execute\noutv 1");
  }
  ~LoopbackPeer() {
    client_.Shutdown();
    thread_.join();
  }
  LoopbackPeer(const LoopbackPeer&) = delete;
  LoopbackPeer& operator=(const LoopbackPeer&) = delete;

  // One round trip; false when the peer is gone.
  bool PingPong() {
    using std::chrono::milliseconds;
    char kind = 0;
    return client_.SendAll(request_.data(), request_.size(), milliseconds(10000)) &&
           engine::ReceiveFrame(client_, reader_, kind, body_, milliseconds(-1), milliseconds(-1)) ==
               engine::Received::kFrame;
  }

 private:
  platform::TcpListener listener_;
  platform::TcpSocket client_;
  engine::FrameReader reader_{engine::relay::kClientFrameLimit};
  std::string request_;
  std::string body_;
  std::thread thread_;
};

}  // namespace bench
