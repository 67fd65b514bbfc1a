#pragma once

// What the host tells the plug-in about itself and about the mixer channel it sits in.

#include "platform/vst3/Vst3Base.h"
#include "platform/vst3/Vst3Messages.h"

namespace platform::vst3 {

class IHostApplication : public FUnknown {
 public:
  virtual tresult getName(String128 name) = 0;
  virtual tresult createInstance(TUID cid, TUID interfaceId, void** obj) = 0;
  static constexpr Uid iid = Uid::FromWords(0x58E595CC, 0xDB2D4969, 0x8B6AAF8C, 0x36A664E5);
};

// Channel context: the host passes the channel's attributes whenever they change.
class IInfoListener : public FUnknown {
 public:
  virtual tresult setChannelContextInfos(IAttributeList* list) = 0;
  static constexpr Uid iid = Uid::FromWords(0x0F194781, 0x8D984ADA, 0xBBA0C1EF, 0xC011D8D0);
};

// Attribute keys of the channel context. The name is a string; the colour an integer holding
// 0xAARRGGBB in its low 32 bits.
inline constexpr AttrID kChannelNameKey = "channel name";
inline constexpr AttrID kChannelNameLengthKey = "channel name length";
inline constexpr AttrID kChannelColorKey = "channel color";

}  // namespace platform::vst3
