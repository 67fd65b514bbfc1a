#include "io/ZHTTPStream.h"

#include <gtest/gtest.h>
#include <sys/socket.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "core/ZException.h"
#include "io/ZURL.h"
#include "tests/core/ZCaught.h"
#include "tests/io/ZLoopbackServer.h"

namespace {

// The request a client sends: its header up to the empty line, then as many body bytes as its
// Content-Length announces.
std::string ReceiveRequest(int peer) {
  std::string in;
  char byte;
  while (in.find("\n\n") == std::string::npos && ::recv(peer, &byte, 1, 0) == 1) in.push_back(byte);
  const size_t length = in.find("Content-Length: ");
  if (length != std::string::npos) {
    std::string body(std::stoul(in.substr(length + 16)), '\0');
    if (!body.empty()) ::recv(peer, body.data(), body.size(), MSG_WAITALL);
    in += body;
  }
  return in;
}

// The port a connection was accepted on.
uint16_t LocalPort(int peer) {
  sockaddr_in a{};
  socklen_t length = sizeof a;
  ::getsockname(peer, reinterpret_cast<sockaddr*>(&a), &length);
  return ntohs(a.sin_port);
}

// A server that answers each of its connections with the next reply ("{port}" in a reply becomes
// the server's port) and records the requests, which Finish hands over once the server stopped.
class ReplyServer {
 public:
  explicit ReplyServer(std::vector<std::string> replies)
      : replies_(std::move(replies)),
        server_(std::make_unique<ZLoopbackServer>(static_cast<int>(replies_.size()), [this](int peer) {
          requests_.push_back(ReceiveRequest(peer));
          std::string reply = replies_[requests_.size() - 1];
          if (const size_t at = reply.find("{port}"); at != std::string::npos)
            reply.replace(at, 6, std::to_string(LocalPort(peer)));
          ZLoopbackServer::Send(peer, reply);
        })) {}
  uint16_t Port() const { return server_->Port(); }
  std::vector<std::string> Finish() {
    server_.reset();
    return requests_;
  }

 private:
  std::vector<std::string> replies_;
  std::vector<std::string> requests_;
  std::unique_ptr<ZLoopbackServer> server_;
};

std::string Text(const ZString& text) { return text.ToUtf8(); }

TEST(ZURL, SplitsURLs) {
  struct Case {
    const char* url;
    const char* host;
    const char* path;
    uint16_t port;
  } const cases[] = {
      {"http://h:8080/p?q", "h", "/p?q", 8080},
      {"h", "h", "/", 80},
      {"h:0/x", "h", "/x", 80},
      {"HTTP://example.org/a/b", "example.org", "/a/b", 80},
  };
  for (const Case& c : cases) {
    ZString host, path;
    uint16_t port = 0;
    SplitURL(ZString::FromUtf8(c.url), host, path, port);
    EXPECT_EQ(Text(host), c.host) << c.url;
    EXPECT_EQ(Text(path), c.path) << c.url;
    EXPECT_EQ(port, c.port) << c.url;
  }
}

TEST(ZURL, EncodesFormValuesAndPathsByTheLowByte) {
  EXPECT_EQ(Text(URLEncodeFormValue(u"a b-\u00e9Z9")), "a%20b%2D%E9Z9");
  EXPECT_EQ(Text(URLEncodePath(u"/a b/%?\u0100\u0141\u00ff\t")), "/a%20b/%?%00\u0141%FF%09");
  EXPECT_EQ(Text(ResolveRelativeLocation("/a/x", "/b/c")), "/a/b/c");
  EXPECT_EQ(Text(ResolveRelativeLocation("/a/x", "b")), "/a/b");
}

TEST(ZURL, ParsesDecimalsAndRefusesOverflow) {
  int64_t value = 7;
  EXPECT_TRUE(detail::ParseDecimal("-42x", 0, value));
  EXPECT_EQ(value, -42);
  EXPECT_TRUE(detail::ParseDecimal("9223372036854775807", 0, value));
  EXPECT_EQ(value, INT64_MAX);
  EXPECT_TRUE(detail::ParseDecimal("-9223372036854775808", 0, value));
  EXPECT_EQ(value, INT64_MIN);
  EXPECT_FALSE(detail::ParseDecimal("9223372036854775808", 0, value));
  EXPECT_FALSE(detail::ParseDecimal("99999999999999999999999", 0, value));
}

TEST(ZHTTPFieldList, FindsByFoldedKeyAndPrefersTheLatestOfEqualKeys) {
  ZHTTPFieldList list;
  for (int i = 0; i < 40; ++i) list.Append(ZString::FromUtf8("X-Field-" + std::to_string(i)), ZVariant(ZString("v")));
  list.Append("location", ZVariant(ZString("/first")));
  list.Append("LOCATION", ZVariant(ZString("/second")));
  list.Sort();
  for (int32_t i = 1; i < list.Count(); ++i)
    EXPECT_LE(ZHTTPFieldList::CompareKeys(list[i - 1].key, list[i].key), 0);
  const int32_t found = list.Find(0, list.Count() - 1, ZXMLKey("Location"));
  ASSERT_GE(found, 0);
  EXPECT_EQ(Text(list[found].value.ToString()), "/second");
  EXPECT_GE(list.Find(0, list.Count() - 1, ZXMLKey("x-field-17")), 0);
  EXPECT_EQ(list.Find(0, list.Count() - 1, ZXMLKey("X-Field-40")), -1);
}

ZHTTPStream& OpenTo(ZHTTPStream& stream, uint16_t port, const char* path,
                    const ZHTTPFieldList* fields = nullptr) {
  stream.Open("127.0.0.1", ZString::FromUtf8(path), fields, port);
  return stream;
}

TEST(ZHTTPStreamThreads, PostsFormFieldsAndReadsTheReply) {
  ReplyServer server({"HTTP/1.0 200 OK\r\ncontent-length: 42\r\nServer: x\r\n\r\n" + std::string(42, 'b')});
  ZHTTPFieldList fields;
  fields.Append("name", ZVariant(ZString("a b")));
  fields.Append("n", ZVariant(ZString(u"\u00e9")));
  ZHTTPStream stream;
  stream.Open("http://127.0.0.1", "/p", &fields, server.Port());
  EXPECT_EQ(Text(stream.GetHost()), "127.0.0.1");
  stream.AddRequestHeader("X-Test", "1");
  EXPECT_TRUE(stream.SendRequest(0));
  EXPECT_EQ(stream.GetStatus(), 200);
  EXPECT_EQ(Text(stream.GetStatusLine()), "HTTP/1.0 200 OK");
  EXPECT_EQ(stream.GetSize(), 42);
  EXPECT_EQ(Text(stream.GetHeader("Content-Length")), "42");
  std::string body(50, '\0');
  EXPECT_EQ(stream.Read(body.data(), 50), 42);
  EXPECT_EQ(body.substr(0, 42), std::string(42, 'b'));
  const uint16_t port = server.Port();
  const std::vector<std::string> requests = server.Finish();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0],
            "POST /p HTTP/1.0\nContent-Type: application/x-www-form-urlencoded\nContent-Length: 16\n"
            "Host: 127.0.0.1:" + std::to_string(port) +
                "\nConnection: Close\nX-Test: 1\n\nname=a%20b&n=%E9");
}

TEST(ZHTTPStreamThreads, GetSendsPathAndQueryAndSurvivesAnEarlyClose) {
  ReplyServer server({"HTTP/1.0 200 OK\nContent-Length: 42\n\n0123456789"});
  ZHTTPStream stream;
  OpenTo(stream, server.Port(), "/a b");
  stream.SetMethod(ZHTTPStream::kMethodGet);
  stream.SetQuery("x=1");
  EXPECT_TRUE(stream.SendRequest(0));
  char body[42];
  EXPECT_EQ(stream.Read(body, 42), 10);
  EXPECT_EQ(stream.Read(body, 42), -1);
  const std::vector<std::string> requests = server.Finish();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].substr(0, 24), "GET /a%20b?x=1 HTTP/1.0\n");
}

TEST(ZHTTPStream, RefusesLineBreaksInRequestTexts) {
  ZHTTPStream stream;
  for (const char* text : {"a\r\nEvil: 1", "a\nb"}) {
    EXPECT_EQ(Caught([&] { stream.SetQuery(ZString::FromUtf8(text)); }).GetCode(),
              ZException::kArgumentOutOfRange);
    EXPECT_EQ(Caught([&] { stream.AddRequestHeader("X", ZString::FromUtf8(text)); }).GetCode(),
              ZException::kArgumentOutOfRange);
  }
  EXPECT_EQ(Caught([&] { stream.AddRequestHeader("X: y", "z"); }).GetCode(),
            ZException::kArgumentOutOfRange);
}

TEST(ZHTTPStreamThreads, FollowsARelativeRedirectionOnTheSameServer) {
  ReplyServer server({"HTTP/1.0 302 Found\nLocation: /b/c\nContent-Length: 3\n\n",
                      "HTTP/1.0 200 OK\nX-Final: yes\n\nbody"});
  ZHTTPStream stream;
  OpenTo(stream, server.Port(), "/a/x");
  stream.SetMethod(ZHTTPStream::kMethodGet);
  stream.SetQuery("q=1");
  EXPECT_TRUE(stream.SendRequest(1));
  EXPECT_EQ(stream.GetStatus(), 200);
  EXPECT_EQ(stream.GetSize(), 0);
  EXPECT_EQ(Text(stream.GetHeader("x-final")), "yes");
  const std::vector<std::string> requests = server.Finish();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].substr(0, 22), "GET /a/b/c HTTP/1.0\nHo");
}

TEST(ZHTTPStreamThreads, WithoutRedirectionsAllowedTheRedirectionIsTheReply) {
  ReplyServer server({"HTTP/1.0 302 Found\nLocation: /b/c\n\n"});
  ZHTTPStream stream;
  OpenTo(stream, server.Port(), "/a/x");
  EXPECT_FALSE(stream.SendRequest(0));
  EXPECT_EQ(stream.GetStatus(), 302);
  EXPECT_EQ(Text(stream.GetHeader("Location")), "/b/c");
}

TEST(ZHTTPStreamThreads, ReSendsAPostToAnAbsoluteLocationOnTheSameServer) {
  ReplyServer server({"HTTP/1.0 307 Temporary\nLocation: HTTP://127.0.0.1:{port}/z?k\n\n",
                      "HTTP/1.0 201 Created\n\n"});
  ZHTTPFieldList fields;
  fields.Append("k", ZVariant(ZString("v")));
  ZHTTPStream stream;
  OpenTo(stream, server.Port(), "/a", &fields);
  stream.AddRequestHeader("X-Token", "t");
  EXPECT_TRUE(stream.SendRequest(1));
  EXPECT_EQ(stream.GetStatus(), 201);
  const std::vector<std::string> requests = server.Finish();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].substr(0, 21), "POST /z?k HTTP/1.0\nCo");
  EXPECT_NE(requests[1].find("\nX-Token: t\n\nk=v"), std::string::npos);
}

TEST(ZHTTPStreamThreads, NeverFollowsARedirectionToAnotherServer) {
  for (const std::string location :
       {"http://127.0.0.2:{port}/x", "http://localhost:{port}/x", "https://127.0.0.1:{port}/x",
        "http://127.0.0.1:1/x"}) {
    ReplyServer server({"HTTP/1.0 301 Moved\nLocation: " + location + "\n\n"});
    ZHTTPFieldList fields;
    fields.Append("secret", ZVariant(ZString("s")));
    ZHTTPStream stream;
    OpenTo(stream, server.Port(), "/a", &fields);
    stream.AddRequestHeader("Authorization", "token");
    EXPECT_FALSE(stream.SendRequest(5)) << location;
    EXPECT_EQ(stream.GetStatus(), 301) << location;
  }
}

TEST(ZHTTPStreamThreads, BoundsTheNumberOfRedirections) {
  const int connections = ZHTTPStream::kMaxRedirections + 1;
  ReplyServer server(std::vector<std::string>(connections, "HTTP/1.0 302 Found\nLocation: x\n\n"));
  ZHTTPStream stream;
  OpenTo(stream, server.Port(), "/x");
  EXPECT_FALSE(stream.SendRequest(1000000));
  EXPECT_EQ(stream.GetStatus(), 302);
  EXPECT_EQ(server.Finish().size(), static_cast<size_t>(connections));
}

TEST(ZHTTPStreamThreads, MalformedRepliesEndInTheirErrors) {
  const std::string longLine(ZHTTPStream::kMaxHeaderLineBytes + 1, 'a');
  std::string manyFields = "HTTP/1.0 200 OK\n";
  for (int i = 0; i <= ZHTTPStream::kMaxHeaderFields; ++i) manyFields += "X: y\n";
  std::string bigHeader = "HTTP/1.0 200 OK\n";
  while (bigHeader.size() <= static_cast<size_t>(ZHTTPStream::kMaxHeaderBytes))
    bigHeader += "X: " + std::string(4000, 'v') + "\n";
  struct Case {
    std::string reply;
    int32_t redirections;
    const char* message;
  } const cases[] = {
      {"", 0, "Invalid HTTP reply header."},
      {"HTTP/1.0\n\n", 0, "Invalid HTTP reply header line."},
      {"HTTP/1.0 200 " + longLine, 0, "Invalid HTTP reply header line."},
      {"HTTP/1.0 200 OK\nServer: x\n", 0, "ZHTTPStream reading HTTP reply header."},
      {"HTTP/1.0 200 OK\nNo colon here\n\n", 0, "ZHTTPStream invalid HTTP reply header line."},
      {"HTTP/1.0 200 OK\nContent-Length: -5\n\n", 0, "ZHTTPStream invalid HTTP reply header line."},
      {"HTTP/1.0 200 OK\nContent-Length: 99999999999999999999\n\n", 0,
       "ZHTTPStream invalid HTTP reply header line."},
      {"HTTP/1.0 200 OK\nX: " + longLine + "\n\n", 0, "ZHTTPStream invalid HTTP reply header line."},
      {manyFields + "\n", 0, "ZHTTPStream invalid HTTP reply header line."},
      {bigHeader + "\n", 0, "ZHTTPStream invalid HTTP reply header line."},
      {"HTTP/1.0 301 Moved\nServer: x\n\n", 1, "Requested HTTP header not found."},
  };
  for (const Case& c : cases) {
    ReplyServer server({c.reply});
    ZHTTPStream stream;
    OpenTo(stream, server.Port(), "/");
    const ZException e = Caught([&] { stream.SendRequest(c.redirections); });
    EXPECT_EQ(Text(e.GetMessage()), c.message) << c.reply.substr(0, 60);
    EXPECT_EQ(e.GetCode(), ZException::kMalformedHTTPReply);
  }
}

TEST(ZHTTPStreamThreads, AcceptsAHeaderLineOfTheLongestAllowedLength) {
  const std::string field = "X: " + std::string(ZHTTPStream::kMaxHeaderLineBytes - 3, 'v');
  ReplyServer server({"HTTP/1.0 204 No Content\r\n" + field + "\r\n\r\n"});
  ZHTTPStream stream;
  OpenTo(stream, server.Port(), "/");
  EXPECT_TRUE(stream.SendRequest(0));
  EXPECT_EQ(stream.GetHeader("x").Length(), ZHTTPStream::kMaxHeaderLineBytes - 3);
}

TEST(ZHTTPStreamThreads, AnEndlessHeaderStopsAtItsBound) {
  ZLoopbackServer server(1, [&](int peer) {
    ReceiveRequest(peer);
    ZLoopbackServer::Send(peer, "HTTP/1.0 200 OK\n");
    const std::string field = "X-Endless: " + std::string(100, 'e') + "\n";
    // Until the client hangs up.
    while (::send(peer, field.data(), field.size(), MSG_NOSIGNAL) > 0) {
    }
  });
  ZHTTPStream stream;
  OpenTo(stream, server.Port(), "/");
  EXPECT_EQ(Text(Caught([&] { stream.SendRequest(0); }).GetMessage()),
            "ZHTTPStream invalid HTTP reply header line.");
}

TEST(ZHTTPStreamThreads, ASilentOrTricklingServerTimesOut) {
  std::atomic<bool> done{false};
  for (const bool trickle : {false, true}) {
    done = false;
    ZLoopbackServer server(1, [&](int peer) {
      ReceiveRequest(peer);
      while (!done) {
        if (trickle) ZLoopbackServer::Send(peer, "H");
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    });
    ZHTTPStream stream;
    OpenTo(stream, server.Port(), "/");
    stream.SetTimeout(100);
    const ZException e = Caught([&] { stream.SendRequest(0); });
    EXPECT_EQ(Text(e.GetMessage()), trickle ? "ZHTTPStream reading HTTP reply header."
                                            : "Invalid HTTP reply header.");
    done = true;
  }
}

}  // namespace
