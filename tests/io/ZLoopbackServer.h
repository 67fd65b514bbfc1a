#pragma once
// A server on 127.0.0.1 for network tests: it listens on a free port and hands each accepted
// connection to the handler on its own thread, one connection after another. Nothing leaves the
// loopback interface.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <thread>

class ZLoopbackServer {
 public:
  // The handler gets the connected socket, which is closed after it returns.
  ZLoopbackServer(int connections, std::function<void(int)> handler) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(listener_, 4);
    socklen_t length = sizeof a;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &length);
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this, connections, handler] {
      for (int i = 0; i < connections; ++i) {
        const int connection = ::accept(listener_, nullptr, nullptr);
        if (connection < 0) return;
        handler(connection);
        ::close(connection);
      }
    });
  }
  ~ZLoopbackServer() {
    ::shutdown(listener_, SHUT_RDWR);
    thread_.join();
    ::close(listener_);
  }

  uint16_t Port() const { return port_; }

  static void Send(int socket, const std::string& bytes) {
    ::send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
  }
  // Everything the peer sends until it stops for timeoutMs or closes.
  static std::string ReceiveAll(int socket, int timeoutMs = 200) {
    timeval t{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &t, sizeof t);
    std::string out;
    char buffer[4096];
    for (ssize_t n; (n = ::recv(socket, buffer, sizeof buffer, 0)) > 0;)
      out.append(buffer, static_cast<size_t>(n));
    return out;
  }

 private:
  int listener_ = -1;
  uint16_t port_ = 0;
  std::thread thread_;
};
