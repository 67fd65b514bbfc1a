#pragma once
// ZNetAddress: an IPv4 host: its address and its name, resolved through the system.

#include <cstdint>

#include "core/ZString.h"

class ZNetAddress {
 public:
  // The dotted form of an address in network byte order, first octet first.
  static ZString ToText(uint32_t address);

  // Looks the name up; "Could not resolve network name "{0}"." (512) when that fails. The host
  // name becomes the official name.
  void Resolve(const ZString& hostName);
  // Stores the address; a reverse lookup supplies the host name (empty when none is known). The
  // family is accepted for the caller's records; only IPv4 exists here.
  void SetAddress(uint32_t address, int32_t addressFamily);
  // The host name becomes this computer's name; "Could not resolve host network name." (512).
  void SetLocalHost();

  bool IsValid() const noexcept { return valid_ != 0; }
  const ZString& GetHostName() const noexcept { return hostName_; }
  uint32_t GetAddress() const noexcept { return address_; }

 private:
  int32_t valid_ = 0;
  ZString hostName_;
  uint32_t address_ = 0;
};

// Parses a dotted address (network byte order into address). Returns true when the text is NOT a
// dotted address, the broadcast address 255.255.255.255 included.
bool ParseDottedAddress(const ZString& text, uint32_t& address);
