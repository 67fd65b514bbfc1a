#pragma once
// ZMultiParameterLink: a link of a multiparameter: a parameter link with one target value per
// bank and the switch that blends between neighbouring banks, used in Banks mode. Only the first
// BankCount values are stored; a multiparameter has at most kMaxBanks banks, and the slot after
// the last bank is read (with weight 0) when the value sits at the top.

#include <array>
#include <cstdint>

#include "plugin/parameters/ZParameterLink.h"

class ZMultiParameterLink : public ZParameterLink {
 public:
  static constexpr int32_t kMaxBanks = 128;
  static constexpr int32_t kBankSlots = kMaxBanks + 1;

  explicit ZMultiParameterLink(ZHostParameterAccess* plugin);

  // Store, then the bank document of the owning multiparameter (a ZMultiParameter): in Normal,
  // Switch and Trigger modes the banks return to 0.5 with Interpolate on and nothing else is
  // kept; in Banks and Meter modes "Interpolate" (written when off), "ExtRes" (always 1) and
  // the element's value: BankCount little-endian doubles, or, without "ExtRes", floats. A block
  // of the wrong length throws ZException "Value doesn't have correct format.".
  void StoreInMultiParameter(const ZStoreContext& context, void* multiParameter);

  double GetBankValue(int32_t bank) const noexcept { return banks_[static_cast<size_t>(bank)]; }
  void SetBankValue(int32_t bank, double value) noexcept {
    banks_[static_cast<size_t>(bank)] = value;
  }
  bool IsInterpolated() const noexcept { return interpolate_; }
  void SetInterpolated(bool on) noexcept { interpolate_ = on; }
  void ResetBanks() noexcept;

 private:
  void LoadBanks(const ZStoreContext& context, int32_t count);
  void SaveBanks(const ZStoreContext& context, int32_t count);

  std::array<double, kBankSlots> banks_;
  bool interpolate_ = true;
};
