#include "io/ZSocketStream.h"

#include "core/ZException.h"
#include "core/ZStringFormatter.h"
#include "platform/Socket.h"

namespace net = platform::net;

namespace {

[[noreturn]] void ThrowNetwork(const ZString& message) {
  throw ZException(ZString(), message, ZException::kNetworkFailure);
}

}  // namespace

ZSocketStream::~ZSocketStream() { CloseSocket(); }

void ZSocketStream::CloseSocket() noexcept {
  net::CloseSocket(socket_);
  socket_ = net::kInvalidSocket;
}

void ZSocketStream::CreateSocket() {
  CloseSocket();
  if (!net::ProtocolNumber("tcp", protocol_)) ThrowNetwork("Could not retrieve TCP protocol info.");
  socket_ = net::CreateStreamSocket(protocol_);
  if (socket_ == net::kInvalidSocket) ThrowNetwork("Could not create TCP socket.");
  net::SetTimeouts(socket_, timeout_);
  localAddress_.SetLocalHost();
  datagramMode_ = false;
}

void ZSocketStream::CheckSocket() const {
  if (socket_ == net::kInvalidSocket)
    ThrowNetwork("The network socket stream has not been initialized.");
}

void ZSocketStream::SetTimeout(int32_t milliseconds) {
  CheckSocket();
  timeout_ = milliseconds;
  net::SetTimeouts(socket_, milliseconds);
}

void ZSocketStream::SetDatagramTarget(uint32_t address, uint16_t port, bool datagramMode) noexcept {
  datagramAddress_ = address;
  datagramPort_ = port;
  datagramMode_ = datagramMode;
}

int64_t ZSocketStream::SendDatagram(const void* data, int64_t size) {
  CheckSocket();
  bool wouldBlock = false;
  const int64_t sent =
      net::SendTo(socket_, data, size, datagramAddress_, datagramPort_, wouldBlock);
  if (sent > 0) return sent;
  return sent < 0 && wouldBlock ? 0 : -1;
}

void ZSocketStream::Write(const void* data, int64_t size) {
  if (datagramMode_) {
    if (SendDatagram(data, size) < size) ThrowNetwork("Not all data have been sent.");
    return;
  }
  if (socket_ == net::kInvalidSocket) ThrowNetwork("Could not write to socket stream.");
  const auto* bytes = static_cast<const uint8_t*>(data);
  int64_t sent = 0;
  while (sent < size) {
    bool wouldBlock = false;
    const int64_t n = net::Send(socket_, bytes + sent, size - sent, wouldBlock);
    if (n > 0) {
      sent += n;
      continue;
    }
    if (n < 0 && wouldBlock) break;
    disconnected_ = true;
    if (sent == 0) ThrowNetwork("All data were not sent before target disconnected.");
    break;
  }
  if (sent < size) ThrowNetwork("Not all data have been sent.");
}

int64_t ZSocketStream::Read(void* buffer, int64_t size) {
  CheckSocket();
  auto* bytes = static_cast<uint8_t*>(buffer);
  int64_t received = 0;
  while (received < size) {
    bool wouldBlock = false;
    const int64_t n = net::Receive(socket_, bytes + received, size - received, wouldBlock);
    if (n > 0) {
      received += n;
      continue;
    }
    if (n < 0 && wouldBlock) return received;
    disconnected_ = true;
    return received > 0 ? received : -1;
  }
  return received;
}

ZTCPClientStream::~ZTCPClientStream() = default;

void ZTCPClientStream::Connect(uint16_t port) {
  if (port != 0) port_ = port;
  CheckSocket();
  if (!net::Connect(GetSocket(), remoteAddress_.GetAddress(), port_)) {
    throw ZException::FromFormatter(
        ZString(),
        ZStringFormatter("Could not connect to a TCP server (host {0}, port {1}, code {2}).")
            .AppendString(ZNetAddress::ToText(remoteAddress_.GetAddress()))
            .AppendUInt(port_)
            .AppendInt(-1),
        ZException::kNetworkFailure);
  }
  SetDisconnected(false);
}

void ZTCPClientStream::SetBlocking(bool blocking) {
  CheckSocket();
  net::SetBlocking(GetSocket(), blocking);
}
