#pragma once

// Blocking IPv4 TCP sockets and name resolution, the small part of the system's socket interface
// the network streams use. Addresses are IPv4 in network byte order (first octet in the lowest
// byte); ports are in host byte order. Sending never raises a broken-pipe signal.

#include <cstdint>
#include <string>

namespace platform::net {

using SocketHandle = int;
constexpr SocketHandle kInvalidSocket = -1;

// The system's number of a protocol by name ("tcp"); false when it has no entry.
bool ProtocolNumber(const char* name, int& number);
SocketHandle CreateStreamSocket(int protocol);
void CloseSocket(SocketHandle socket) noexcept;
bool Connect(SocketHandle socket, uint32_t address, uint16_t port);
bool SetBlocking(SocketHandle socket, bool blocking);
// Send and receive time-outs; 0 waits without limit.
bool SetTimeouts(SocketHandle socket, int32_t milliseconds);

// Bytes sent or received, 0 when the peer closed (receive) or nothing went (send), -1 on a
// failure; wouldBlock tells a failure that only means "try again later" (a time-out included).
int64_t Send(SocketHandle socket, const void* data, int64_t size, bool& wouldBlock);
int64_t SendTo(SocketHandle socket, const void* data, int64_t size, uint32_t address, uint16_t port,
               bool& wouldBlock);
int64_t Receive(SocketHandle socket, void* buffer, int64_t size, bool& wouldBlock);

// The first IPv4 address of a host name (UTF-8) and its official name.
bool ResolveHost(const char* name, uint32_t& address, std::string& officialName);
// The name of an address; false when the system knows none.
bool ReverseLookup(uint32_t address, std::string& name);
bool LocalHostName(std::string& name);
// The dotted form parsed as the classic parser does: all ones when the text is no address.
uint32_t ParseDotted(const char* text);

}  // namespace platform::net
