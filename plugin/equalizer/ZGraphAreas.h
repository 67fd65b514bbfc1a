#pragma once
// ZGraphAreas: the labelled frequency areas that an equaliser graph shows in rows over its
// curve (a named range with a colour, a row and a height in rows), and how the rows are laid
// out; both kept in the owner's settings under "Areas".
//
// Threads: the store holds the layer's lock for its whole run, so the areas and the settings
// change as one; it runs on the thread that stores or loads the owner's state.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/ZLockable.h"
#include "core/ZString.h"
#include "dsp/eq/ZEqualizerGraph.h"
#include "values/ZCaption.h"
#include "values/ZFrequencyValue.h"

// One area. Its state, option bytes, caption and text are what menus and lists show of it, so
// areas can be listed and picked like menu entries.
class ZGraphArea {
 public:
  static constexpr uint8_t kEnabled = 1;
  static constexpr uint32_t kDefaultColor = 0x64FF0000u;  // red at alpha 100
  // Caption flags of an area's entry.
  static constexpr int32_t kCaptionFlags = 24;

  ZGraphArea();
  ZGraphArea(const ZGraphArea&) = delete;
  ZGraphArea& operator=(const ZGraphArea&) = delete;

  // Stores or loads the area: "Min" and "Max" elements with the frequencies (log10 of Hz, each
  // written only when not at log10 440 Hz), then "Color", "Enabled", "Row", "Height", "Name".
  void Store(const ZStoreContext& context);

  ZCaptionRef GetCaption() const { return ZCaptionRef::FromString(Name, kCaptionFlags); }
  const ZString& GetText() const noexcept { return Name; }
  bool IsEnabled() const noexcept { return (State & kEnabled) != 0; }

  uint8_t State = kEnabled;
  uint8_t Options[4] = {1, 0, 0, 1};
  ZString Name{"Undefined"};
  ZFrequencyValue Minimum;
  ZFrequencyValue Maximum;
  uint32_t Color = kDefaultColor;
  int32_t Row = 0;
  int32_t Height = 1;
};

class ZGraphAreas final : public ZEqualizerGraphAreas {
 public:
  static constexpr int32_t kDefaultRowHeight = 20;
  static constexpr double kDefaultAlpha = 0.5;
  static constexpr double kDefaultBorderAlpha = 1.0;

  // Stores the areas as "Item" elements and the settings as attributes of the context's item
  // (each only when not at its default), or loads them: a load replaces the whole list, and a
  // missing key loads its default ("MaximizeRows" off). Throws ZException "Could not acquire
  // lock." when the lock cannot be taken, and then changes nothing.
  void Store(const ZStoreContext& context) override;
  // The areas as sub-items named name (storing appends them), or loaded from those sub-items;
  // clearFirst drops the areas there were before the loaded ones.
  void StoreItems(const ZStoreContext& context, const ZString& name, bool clearFirst);

  ZCriticalSection& GetLock() noexcept { return lock_; }

  std::vector<std::unique_ptr<ZGraphArea>> Areas;
  int32_t RowHeight = kDefaultRowHeight;
  bool FromTop = false;
  bool InvertRows = false;
  bool MaximizeRows = true;
  double Alpha = kDefaultAlpha;
  double BorderAlpha = kDefaultBorderAlpha;

 private:
  ZCriticalSection lock_;
};
