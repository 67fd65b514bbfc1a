#pragma once
// The surround and ambisonics settings of a plug-in instance: which channels the "Surround" and
// "Ambisonics" channel modes process, each channel's volume, and the ambisonics order. The
// channel lists are sized by the plug-in (one entry per channel it can take); a change other
// than a volume takes effect at the next set-up.

#include <cstdint>

#include "core/ZArray.h"
#include "plugin/audioplugin/ZChannelModes.h"

struct ZStoreContext;

class ZSurroundSettings {
 public:
  // One byte per channel, 1 = processed.
  ZArray<uint8_t, 8> ChannelEnable;
  // One linear volume per channel; read per block, so a change applies at once.
  ZArray<double, 8> ChannelGain;
  // 0 ... 6: orders 1 ... 7; 7: AmbisonicsCustomChannels channels.
  int32_t AmbisonicsOrder = 0;
  int32_t AmbisonicsCustomChannels = detail::kDefaultAmbisonicsCustomChannels;

  // Every channel enabled at unity volume, count entries each.
  void Reset(int32_t count);
  // The channels the "Ambisonics" mode processes.
  int32_t GetAmbisonicsChannelCount() const noexcept;

  // Stores or loads the settings on the context's item. A load whose order index is outside
  // 0 ... 7, whose custom channel count is below 1, or whose volumes cannot be read throws
  // ZException and leaves the settings as they were.
  void Store(const ZStoreContext& context);

 private:
  void StoreSettings(const ZStoreContext& context) const;
  void LoadSettings(const ZStoreContext& context);
};
