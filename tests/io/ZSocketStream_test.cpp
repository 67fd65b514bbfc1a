#include "io/ZSocketStream.h"

#include <gtest/gtest.h>
#include <sys/socket.h>

#include <atomic>
#include <string>

#include "core/ZException.h"
#include "tests/core/ZCaught.h"
#include "tests/io/ZLoopbackServer.h"

namespace {

uint32_t Loopback() {
  uint32_t address = 0;
  EXPECT_FALSE(ParseDottedAddress("127.0.0.1", address));
  return address;
}

void ConnectTo(ZTCPClientStream& client, uint16_t port) {
  client.CreateSocket();
  client.RemoteAddress().SetAddress(Loopback(), 0);
  client.Connect(port);
}

TEST(ZNetAddress, DottedTexts) {
  EXPECT_EQ(ZNetAddress::ToText(192u | 168u << 8 | 1u << 16 | 20u << 24), ZString("192.168.1.20"));
  uint32_t address = 0;
  EXPECT_FALSE(ParseDottedAddress("10.0.0.1", address));
  EXPECT_EQ(address, 10u | 0u << 8 | 0u << 16 | 1u << 24);
  EXPECT_TRUE(ParseDottedAddress("example", address));
  EXPECT_TRUE(ParseDottedAddress("255.255.255.255", address));
  ZNetAddress local;
  local.SetLocalHost();
  EXPECT_FALSE(local.GetHostName().IsEmpty());
  EXPECT_FALSE(local.IsValid());
}

TEST(ZSocketStreamThreads, ReadsUntilThePeerCloses) {
  ZLoopbackServer server(1, [](int peer) { ZLoopbackServer::Send(peer, "abcd"); });
  ZTCPClientStream client;
  ConnectTo(client, server.Port());
  char buffer[10];
  EXPECT_EQ(client.Read(buffer, 10), 4);
  EXPECT_EQ(std::string(buffer, 4), "abcd");
  EXPECT_EQ(client.Read(buffer, 10), -1);
  EXPECT_TRUE(client.IsDisconnected());
}

TEST(ZSocketStreamThreads, WritesAllAndSeeksForwardByReading) {
  std::string received;
  {
    ZLoopbackServer server(1, [&](int peer) {
      ZLoopbackServer::Send(peer, std::string(16, '-') + "tail");
      received = ZLoopbackServer::ReceiveAll(peer, 2000);
    });
    ZTCPClientStream client;
    ConnectTo(client, server.Port());
    client.Seek(16, 1);
    char tail[4];
    EXPECT_EQ(client.Read(tail, 4), 4);
    EXPECT_EQ(std::string(tail, 4), "tail");
    const std::string big(300000, 'x');
    client.Write(big.data(), static_cast<int64_t>(big.size()));
    EXPECT_EQ(Caught([&] { client.GetPosition(); }).GetCode(), ZException::kServiceNotOffered);
  }  // the client closes, then the server finishes
  EXPECT_EQ(received.size(), 300000u);
}

TEST(ZSocketStreamThreads, WritingToAVanishedPeerFails) {
  ZLoopbackServer server(1, [](int peer) {
    linger reset{1, 0};  // close with a reset: later sends fail at once
    ::setsockopt(peer, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
  });
  ZTCPClientStream client;
  ConnectTo(client, server.Port());
  char byte;
  EXPECT_EQ(client.Read(&byte, 1), -1);
  const ZException e = Caught([&] { client.Write(std::string(100, 'x').data(), 100); });
  EXPECT_EQ(e.GetMessage(), ZString("All data were not sent before target disconnected."));
  EXPECT_EQ(e.GetCode(), ZException::kNetworkFailure);
  EXPECT_TRUE(client.IsDisconnected());
}

TEST(ZSocketStreamThreads, ASilentPeerTimesOut) {
  std::atomic<bool> done{false};
  ZLoopbackServer server(1, [&](int) {
    while (!done) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  });
  ZTCPClientStream client;
  ConnectTo(client, server.Port());
  client.SetTimeout(50);
  char buffer[8];
  EXPECT_EQ(client.Read(buffer, 8), 0);
  done = true;
}

TEST(ZSocketStream, FailuresWithoutASocketOrServer) {
  ZTCPClientStream client;
  char byte;
  EXPECT_EQ(Caught([&] { client.Read(&byte, 1); }).GetMessage(),
            ZString("The network socket stream has not been initialized."));
  EXPECT_EQ(Caught([&] { client.Write("x", 1); }).GetMessage(),
            ZString("Could not write to socket stream."));

  uint16_t closedPort;
  {
    ZLoopbackServer server(0, [](int) {});
    closedPort = server.Port();
  }
  client.CreateSocket();
  client.RemoteAddress().SetAddress(Loopback(), 0);
  const ZException e = Caught([&] { client.Connect(closedPort); });
  EXPECT_EQ(e.GetMessage(),
            ZString::FromUtf8("Could not connect to a TCP server (host 127.0.0.1, port " +
                              std::to_string(closedPort) + ", code -1)."));
  EXPECT_EQ(e.GetCode(), ZException::kNetworkFailure);
}

}  // namespace
