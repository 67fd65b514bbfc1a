#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "platform/Socket.h"

namespace platform::net {

namespace {

sockaddr_in SocketAddress(uint32_t address, uint16_t port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = address;
  return a;
}

bool IsWouldBlock(int error) { return error == EAGAIN || error == EWOULDBLOCK || error == EINTR; }

size_t Clamp(int64_t size) {
  return static_cast<size_t>(size < 0 ? 0 : size > INT_MAX ? INT_MAX : size);
}

int64_t Result(ssize_t result, bool& wouldBlock) {
  wouldBlock = result < 0 && IsWouldBlock(errno);
  return result < 0 ? -1 : static_cast<int64_t>(result);
}

}  // namespace

bool ProtocolNumber(const char* name, int& number) {
  protoent entry{};
  protoent* found = nullptr;
  char buffer[1024];
  if (getprotobyname_r(name, &entry, buffer, sizeof buffer, &found) != 0 || found == nullptr) {
    // Minimal systems lack /etc/protocols; TCP's number is fixed by the protocol itself.
    if (std::strcmp(name, "tcp") != 0) return false;
    number = IPPROTO_TCP;
    return true;
  }
  number = found->p_proto;
  return true;
}

SocketHandle CreateStreamSocket(int protocol) {
  return ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, protocol);
}

void CloseSocket(SocketHandle socket) noexcept {
  if (socket != kInvalidSocket) ::close(socket);
}

bool Connect(SocketHandle socket, uint32_t address, uint16_t port) {
  const sockaddr_in a = SocketAddress(address, port);
  int result;
  do {
    result = ::connect(socket, reinterpret_cast<const sockaddr*>(&a), sizeof a);
  } while (result != 0 && errno == EINTR);
  return result == 0;
}

bool SetBlocking(SocketHandle socket, bool blocking) {
  const int flags = ::fcntl(socket, F_GETFL, 0);
  if (flags < 0) return false;
  return ::fcntl(socket, F_SETFL, blocking ? flags & ~O_NONBLOCK : flags | O_NONBLOCK) == 0;
}

bool SetTimeouts(SocketHandle socket, int32_t milliseconds) {
  timeval t{};
  t.tv_sec = milliseconds / 1000;
  t.tv_usec = (milliseconds % 1000) * 1000;
  return ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &t, sizeof t) == 0 &&
         ::setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &t, sizeof t) == 0;
}

int64_t Send(SocketHandle socket, const void* data, int64_t size, bool& wouldBlock) {
  return Result(::send(socket, data, Clamp(size), MSG_NOSIGNAL), wouldBlock);
}

int64_t SendTo(SocketHandle socket, const void* data, int64_t size, uint32_t address, uint16_t port,
               bool& wouldBlock) {
  const sockaddr_in a = SocketAddress(address, port);
  return Result(::sendto(socket, data, Clamp(size), MSG_NOSIGNAL,
                         reinterpret_cast<const sockaddr*>(&a), sizeof a),
                wouldBlock);
}

int64_t Receive(SocketHandle socket, void* buffer, int64_t size, bool& wouldBlock) {
  return Result(::recv(socket, buffer, Clamp(size), 0), wouldBlock);
}

bool ResolveHost(const char* name, uint32_t& address, std::string& officialName) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_CANONNAME;
  addrinfo* found = nullptr;
  if (::getaddrinfo(name, nullptr, &hints, &found) != 0 || found == nullptr) return false;
  address = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
  officialName = found->ai_canonname != nullptr ? found->ai_canonname : name;
  ::freeaddrinfo(found);
  return true;
}

bool ReverseLookup(uint32_t address, std::string& name) {
  const sockaddr_in a = SocketAddress(address, 0);
  char host[NI_MAXHOST];
  if (::getnameinfo(reinterpret_cast<const sockaddr*>(&a), sizeof a, host, sizeof host, nullptr, 0,
                    NI_NAMEREQD) != 0)
    return false;
  name = host;
  return true;
}

bool LocalHostName(std::string& name) {
  char buffer[256];
  if (::gethostname(buffer, sizeof buffer) != 0) return false;
  buffer[sizeof buffer - 1] = 0;
  name = buffer;
  return true;
}

uint32_t ParseDotted(const char* text) { return ::inet_addr(text); }

}  // namespace platform::net
