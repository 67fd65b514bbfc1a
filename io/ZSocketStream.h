#pragma once
// ZSocketStream: a blocking TCP socket as a stream; ZTCPClientStream: one that connects to a
// server. Sends and receives wait until done, the connection ends, or the socket's time-out
// (30 s unless set otherwise) passes; a time-out ends a read or write like a would-block
// result, so a silent peer can never hang its reader for good.
//
// Of the stream services only Write and Read are offered (Seek moves forward by reading). One
// thread at a time.

#include <cstdint>

#include "core/ZStream.h"
#include "io/ZNetAddress.h"

class ZSocketStream : public ZStream {
 public:
  static constexpr int32_t kDefaultTimeoutMs = 30000;

  ZSocketStream() = default;
  ~ZSocketStream() override;

  // A new IPv4 TCP socket (a held one is closed first); the local host name is looked up and
  // datagram mode cleared. "Could not retrieve TCP protocol info." or "Could not create TCP
  // socket." (512).
  void CreateSocket();
  // "The network socket stream has not been initialized." (512) without a socket.
  void CheckSocket() const;
  // Time-out of every later send and receive, on this socket and on the sockets CreateSocket
  // makes later; 0 waits without limit.
  void SetTimeout(int32_t milliseconds);
  int32_t GetTimeout() const noexcept { return timeout_; }

  // Connection mode: sends until all is sent. "All data were not sent before target
  // disconnected." when the connection ended before any byte went, "Not all data have been
  // sent." when only some did (512). Datagram mode sends one datagram to the target.
  void Write(const void* data, int64_t size) override;
  // Waits for all size bytes; returns fewer when the connection ends or times out, and -1 when it
  // ended before any byte of this call arrived.
  int64_t Read(void* buffer, int64_t size) override;

  bool IsDisconnected() const noexcept { return disconnected_; }
  const ZNetAddress& GetLocalAddress() const noexcept { return localAddress_; }
  // Datagram mode and its target are set directly by the caller.
  void SetDatagramTarget(uint32_t address, uint16_t port, bool datagramMode) noexcept;

 protected:
  // The result of sending: bytes sent, -1 on failure.
  int64_t SendDatagram(const void* data, int64_t size);
  void CloseSocket() noexcept;
  void SetDisconnected(bool disconnected) noexcept { disconnected_ = disconnected; }
  int GetSocket() const noexcept { return socket_; }

 private:
  ZNetAddress localAddress_;
  int socket_ = -1;
  int protocol_ = 0;
  int32_t timeout_ = kDefaultTimeoutMs;
  uint32_t datagramAddress_ = 0;
  uint16_t datagramPort_ = 0;
  bool datagramMode_ = false;
  bool disconnected_ = false;
};

class ZTCPClientStream : public ZSocketStream {
 public:
  ZTCPClientStream() = default;
  ~ZTCPClientStream() override;

  ZNetAddress& RemoteAddress() noexcept { return remoteAddress_; }
  uint16_t GetPort() const noexcept { return port_; }
  // Connects to the remote address on port (0 keeps the stored port); "Could not connect to a TCP
  // server (host {0}, port {1}, code {2})." (512).
  void Connect(uint16_t port);
  // Switches the socket between blocking and non-blocking calls.
  void SetBlocking(bool blocking);

 private:
  ZNetAddress remoteAddress_;
  uint16_t port_ = 0;
};
