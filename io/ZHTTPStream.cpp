#include "io/ZHTTPStream.h"

#include <algorithm>
#include <chrono>
#include <string>

#include "core/ZException.h"
#include "core/ZStringFormatter.h"
#include "core/ZTextCodec.h"
#include "io/ZURL.h"

namespace {

constexpr int32_t kWriterBytes = 1024;

[[noreturn]] void ThrowReply(const ZString& message) {
  throw ZException(ZString(), message, ZException::kMalformedHTTPReply);
}

void CheckRequestText(const ZString& text) {
  for (int32_t i = 0; i < text.Length(); ++i) {
    if (text[i] == u'\r' || text[i] == u'\n' || text[i] == 0)
      throw ZException(ZString(), "Invalid HTTP request text.", ZException::kArgumentOutOfRange);
  }
}

ZString Trimmed(ZString text) {
  text.TrimLeft();
  text.TrimRight();
  return text;
}

int32_t IndexOf(const ZString& text, char16_t unit) {
  for (int32_t i = 0; i < text.Length(); ++i)
    if (text[i] == unit) return i;
  return -1;
}

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

ZHTTPStream::~ZHTTPStream() = default;

void ZHTTPStream::ConnectToServer() {
  CreateSocket();
  uint32_t address = 0;
  if (!ParseDottedAddress(host_, address)) RemoteAddress().SetAddress(address, 0);
  else RemoteAddress().Resolve(host_);
  Connect(port_);
  SetBlocking(true);
}

void ZHTTPStream::Open(const ZString& host, const ZString& path, const ZHTTPFieldList* fields,
                       uint16_t port) {
  status_ = -1;
  method_ = kMethodPost;
  const int32_t slashes = host.FindNoCase("//", 0);
  host_ = slashes > 0 ? host.Mid(slashes + 2, INT32_MAX) : host;
  path_ = path;
  port_ = port;
  ConnectToServer();
  body_.Clear();
  if (fields == nullptr) return;
  const ZTextCodec& utf8 = ZTextCodec::Utf8();
  ZTextWriter writer(&body_, &utf8, kWriterBytes);
  for (int32_t i = 0; i < fields->Count(); ++i) {
    const ZXMLAttributeNode& field = (*fields)[i];
    if (i > 0) utf8.WriteText(writer, "&");
    utf8.WriteText(writer, ZString(field.key.GetName().Ref()));
    utf8.WriteText(writer, "=");
    utf8.WriteText(writer, URLEncodeFormValue(field.value.ToString()));
  }
  writer.Close();
}

void ZHTTPStream::SetQuery(const ZString& query) {
  CheckRequestText(query);
  query_ = query;
}

void ZHTTPStream::AddRequestHeader(const ZString& name, const ZString& value) {
  CheckRequestText(name);
  CheckRequestText(value);
  if (IndexOf(name, u':') >= 0)
    throw ZException(ZString(), "Invalid HTTP request text.", ZException::kArgumentOutOfRange);
  requestHeaders_.Append(name, ZVariant(value));
}

void ZHTTPStream::AddReplyHeader(const ZString& name, const ZString& value) {
  replyHeaders_.Append(name, ZVariant(value));
}

ZString ZHTTPStream::GetHeader(const ZString& name) const {
  const int32_t index = replyHeaders_.Find(0, replyHeaders_.Count() - 1, ZXMLKey(name));
  if (index < 0) ThrowReply("Requested HTTP header not found.");
  return replyHeaders_[index].value.ToString();
}

bool ZHTTPStream::SendRequest(int32_t redirectionsAllowed) {
  redirectionsAllowed = std::min(redirectionsAllowed, kMaxRedirections);
  for (;;) {
    if (method_ != kMethodGet && method_ != kMethodPost) return false;
    WriteRequest();
    ReadReplyHeader();
    const bool success = status_ >= 200 && status_ <= 299;
    if (redirectionsAllowed <= 0 || status_ < 300 || status_ > 399 || !Redirect()) return success;
    --redirectionsAllowed;
  }
}

void ZHTTPStream::WriteRequest() {
  const ZTextCodec& utf8 = ZTextCodec::Utf8();
  ZTextWriter writer(this, &utf8, kWriterBytes);
  if (method_ == kMethodPost) {
    utf8.WriteText(writer, ZStringFormatter("POST {0} HTTP/1.0\n").AppendString(URLEncodePath(path_)).GetOutput());
    utf8.WriteText(writer, "Content-Type: application/x-www-form-urlencoded\n");
    utf8.WriteText(writer, ZStringFormatter("Content-Length: {0}\n").AppendInt(body_.GetSize()).GetOutput());
  } else {
    ZString target = URLEncodePath(path_);
    if (!query_.IsEmpty()) {
      target.Append(u'?');
      target.Append(query_);
    }
    utf8.WriteText(writer, ZStringFormatter("GET {0} HTTP/1.0\n").AppendString(target).GetOutput());
  }
  utf8.WriteText(writer,
                 ZStringFormatter("Host: {0}:{1}\n").AppendString(host_).AppendUInt(port_).GetOutput());
  utf8.WriteText(writer, "Connection: Close\n");
  for (int32_t i = 0; i < requestHeaders_.Count(); ++i) {
    const ZXMLAttributeNode& field = requestHeaders_[i];
    utf8.WriteText(writer, ZStringFormatter("{0}: {1}\n")
                               .AppendString(ZString(field.key.GetName().Ref()))
                               .AppendString(field.value.ToString())
                               .GetOutput());
  }
  utf8.WriteText(writer, "\n");
  writer.Close();
  if (body_.GetSize() > 0) {
    body_.Seek(0, 0);
    body_.CopyTo(*this, kCopyAll);
  }
}

bool ZHTTPStream::ReadHeaderLine(ZTextReader& reader, ZString& line, int32_t& budget,
                                 int64_t deadline, const ZString& tooLongMessage) {
  std::string bytes;
  for (;;) {
    uint8_t byte = 0;
    try {
      byte = reader.NextByte();
    } catch (const ZException&) {
      line = ZString::FromUtf8(bytes);
      return !bytes.empty();
    }
    if (--budget < 0) ThrowReply(tooLongMessage);
    // Each byte may take up to the socket's time-out; the deadline stops a server that trickles.
    if (deadline > 0 && NowMs() > deadline) ThrowReply("ZHTTPStream reading HTTP reply header.");
    if (byte == '\r') continue;
    if (byte == '\n' || byte == 0) break;
    if (static_cast<int32_t>(bytes.size()) == kMaxHeaderLineBytes) ThrowReply(tooLongMessage);
    bytes.push_back(static_cast<char>(byte));
  }
  line = ZString::FromUtf8(bytes);
  return true;
}

void ZHTTPStream::ReadReplyHeader() {
  // One byte at a time, so that the body starts exactly with the next Read.
  ZTextReader reader(this, 1);
  int32_t budget = kMaxHeaderBytes;
  const int64_t deadline = GetTimeout() > 0 ? NowMs() + GetTimeout() : 0;
  ZString line;
  if (!ReadHeaderLine(reader, line, budget, deadline, "Invalid HTTP reply header line."))
    ThrowReply("Invalid HTTP reply header.");
  const int32_t blank = IndexOf(line, u' ');
  if (blank < 0) ThrowReply("Invalid HTTP reply header line.");
  int64_t status = 0;
  detail::ParseDecimal(line.Mid(blank + 1, 3), 0, status);
  status_ = static_cast<int32_t>(status);
  statusLine_ = Trimmed(line);
  contentLength_ = 0;
  for (int32_t fields = 0;; ++fields) {
    if (!ReadHeaderLine(reader, line, budget, deadline, "ZHTTPStream invalid HTTP reply header line."))
      ThrowReply("ZHTTPStream reading HTTP reply header.");
    if (line.IsEmpty()) break;
    const int32_t colon = IndexOf(line, u':');
    if (colon < 0 || fields == kMaxHeaderFields) ThrowReply("ZHTTPStream invalid HTTP reply header line.");
    const ZString name = Trimmed(line.Mid(0, colon));
    const ZString value = Trimmed(line.Mid(colon + 1, INT32_MAX));
    AddReplyHeader(name, value);
    if (name.CompareNoCase(0, "Content-length", 0, INT32_MAX) == 0) {
      int64_t length = 0;
      if (!detail::ParseDecimal(value, 0, length) || length < 0)
        ThrowReply("ZHTTPStream invalid HTTP reply header line.");
      contentLength_ = length;
    }
  }
  replyHeaders_.Sort();
}

bool ZHTTPStream::Redirect() {
  const ZString location = GetHeader("Location");
  const int32_t scheme = location.FindNoCase("://", 0);
  if (scheme >= 0) {
    ZString host;
    ZString path;
    uint16_t port = 0;
    SplitURL(location, host, path, port);
    const bool sameServer = location.Mid(0, scheme).CompareNoCase(0, "http", 0, INT32_MAX) == 0 &&
                            host.CompareNoCase(0, host_, 0, INT32_MAX) == 0 && port == port_;
    if (!sameServer) return false;
    path_ = path;
  } else {
    path_ = ResolveRelativeLocation(path_, location);
  }
  query_ = ZString();
  ConnectToServer();
  return true;
}
