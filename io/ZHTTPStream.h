#pragma once
// ZHTTPStream: the framework's HTTP/1.0 client. It connects, sends one GET or POST request (form
// fields URL-encoded in a POST's body), reads the reply's status line and header fields, follows
// redirections, and then hands out the reply body through the socket's Read. One connection
// carries one request ("Connection: Close").
//
// Replies come from outside and are held to fixed bounds: a header line of at most
// kMaxHeaderLineBytes (line end excluded), a whole header of at most kMaxHeaderBytes and
// kMaxHeaderFields fields, arriving within the socket's time-out; a negative or oversized
// Content-Length is refused.
// Redirections are followed at most kMaxRedirections times and only to the same server (plain
// "http", same host and port), so a request's body and extra header fields never reach another
// host. A failure leaves the stream unusable.

#include <cstdint>

#include "core/ZMemoryStream.h"
#include "core/ZString.h"
#include "io/ZHTTPFieldList.h"
#include "io/ZSocketStream.h"

class ZTextReader;

class ZHTTPStream : public ZTCPClientStream {
 public:
  static constexpr int32_t kMethodGet = 0;
  static constexpr int32_t kMethodPost = 1;

  static constexpr int32_t kMaxRedirections = 10;
  static constexpr int32_t kMaxHeaderLineBytes = 8192;
  static constexpr int32_t kMaxHeaderBytes = 65536;
  static constexpr int32_t kMaxHeaderFields = 100;

  ZHTTPStream() = default;
  ~ZHTTPStream() override;

  // Prepares a POST request for path on host and connects to it. A leading scheme ("name://") of
  // host is dropped. fields, when given, become the URL-encoded body in list order. Failures of
  // name resolution and connection throw (512).
  void Open(const ZString& host, const ZString& path, const ZHTTPFieldList* fields, uint16_t port);
  // Sends the request, reads the reply's header and follows up to redirectionsAllowed
  // redirections (at most kMaxRedirections); true when the final status is 200 to 299. A
  // malformed or oversized reply header throws (513); sending and receiving failures throw (512).
  bool SendRequest(int32_t redirectionsAllowed);

  // kMethodGet or kMethodPost (Open sets POST).
  void SetMethod(int32_t method) noexcept { method_ = method; }
  // Text sent after "?" with a GET request, as it is; empty for none. A line break or zero unit
  // throws "Invalid HTTP request text." (2): it would end the request line.
  void SetQuery(const ZString& query);
  // An extra header field sent with every request; names and values are checked as SetQuery
  // checks the query, and a name may not hold ':'.
  void AddRequestHeader(const ZString& name, const ZString& value);

  // Called for each header field of a reply; appends it to the reply headers.
  virtual void AddReplyHeader(const ZString& name, const ZString& value);
  // The value of the reply header field of that name (ASCII case ignored), of the latest reply
  // that sent it; "Requested HTTP header not found." (513) when none did.
  ZString GetHeader(const ZString& name) const;

  // The reply's Content-Length, 0 when it sent none.
  int64_t GetSize() override { return contentLength_; }

  int32_t GetStatus() const noexcept { return status_; }
  const ZString& GetStatusLine() const noexcept { return statusLine_; }
  const ZString& GetHost() const noexcept { return host_; }
  const ZString& GetPath() const noexcept { return path_; }
  const ZHTTPFieldList& GetReplyHeaders() const noexcept { return replyHeaders_; }

 private:
  // A new socket connected to host and port, in blocking mode.
  void ConnectToServer();
  void WriteRequest();
  // Reads the status line and the header fields up to the empty line.
  void ReadReplyHeader();
  // One header line into line, within the header's byte budget and deadline; false when the reply
  // ended before any byte of it.
  bool ReadHeaderLine(ZTextReader& reader, ZString& line, int32_t& budget, int64_t deadline,
                      const ZString& tooLongMessage);
  // Points the request at the location of a redirection reply; false when it leads to another
  // server, which is not followed.
  bool Redirect();

  ZHTTPFieldList requestHeaders_;
  ZHTTPFieldList replyHeaders_;
  ZString host_;
  ZString path_;
  ZString query_;
  uint16_t port_ = 0;
  ZMemoryStream body_;
  int64_t contentLength_ = 0;
  int32_t status_ = -1;
  ZString statusLine_;
  int32_t method_ = kMethodPost;
};
