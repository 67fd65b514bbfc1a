// Serves a block of outside bytes as an HTTP server's reply on 127.0.0.1 and reads it with the
// HTTP client: every malformed reply must end in a ZException, within the header bounds and the
// time-out, never in a hang or unbounded memory.
#include <sys/socket.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/ZException.h"
#include "io/ZHTTPStream.h"
#include "tests/io/ZLoopbackServer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string reply(reinterpret_cast<const char*>(data), size);
  ZLoopbackServer server(1, [&reply](int peer) {
    timeval wait{1, 0};
    ::setsockopt(peer, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    std::string request;
    char byte;
    while (request.find("\n\n") == std::string::npos && ::recv(peer, &byte, 1, 0) == 1)
      request.push_back(byte);
    ZLoopbackServer::Send(peer, reply);
  });
  ZHTTPStream stream;
  try {
    stream.Open("127.0.0.1", "/", nullptr, server.Port());
    stream.SetTimeout(1000);
    stream.SendRequest(0);
    char body[4096];
    stream.Read(body, sizeof body);
    stream.GetSize();
  } catch (const ZException&) {
  }
  return 0;
}
