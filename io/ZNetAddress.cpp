#include "io/ZNetAddress.h"

#include <string>

#include "core/ZException.h"
#include "core/ZStringFormatter.h"
#include "platform/Socket.h"

ZString ZNetAddress::ToText(uint32_t address) {
  return ZStringFormatter("{0}.{1}.{2}.{3}")
      .AppendUInt(address & 255)
      .AppendUInt(address >> 8 & 255)
      .AppendUInt(address >> 16 & 255)
      .AppendUInt(address >> 24)
      .GetOutput();
}

void ZNetAddress::Resolve(const ZString& hostName) {
  uint32_t address = 0;
  std::string official;
  if (!platform::net::ResolveHost(hostName.ToUtf8().c_str(), address, official)) {
    throw ZException::FromFormatter(
        ZString(),
        ZStringFormatter("Could not resolve network name \"{0}\".").AppendString(hostName),
        ZException::kNetworkFailure);
  }
  address_ = address;
  hostName_ = ZString::FromUtf8(official);
  valid_ = 1;
}

void ZNetAddress::SetAddress(uint32_t address, int32_t) {
  valid_ = 1;
  address_ = address;
  std::string name;
  hostName_ = platform::net::ReverseLookup(address, name) ? ZString::FromUtf8(name) : ZString();
}

void ZNetAddress::SetLocalHost() {
  std::string name;
  if (!platform::net::LocalHostName(name))
    throw ZException(ZString(), "Could not resolve host network name.",
                     ZException::kNetworkFailure);
  hostName_ = ZString::FromUtf8(name);
}

bool ParseDottedAddress(const ZString& text, uint32_t& address) {
  // Units above 255 cannot be part of an address; as bytes they would alias other characters.
  std::string bytes;
  for (int32_t i = 0; i < text.Length(); ++i)
    bytes += text[i] < 256 ? static_cast<char>(text[i]) : '?';
  address = platform::net::ParseDotted(bytes.c_str());
  return address == 0xFFFFFFFFu;
}
