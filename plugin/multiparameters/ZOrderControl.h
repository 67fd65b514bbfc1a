#pragma once
// ZOrderControl: up to twelve items shown in an order that a permutation number selects; the
// number is bound to a parameter (round(x * 479001599) of its value x in 0..1, 479001599 being
// 12! - 1). Each item may have a switch: a parameter that the item turns on and off.
//
// This is the control's logic; the GUI toolkit derives from it for the painting and supplies the
// category colours of its style.

#include <cstdint>
#include <mutex>
#include <vector>

#include "plugin/multiparameters/ZMultiParameterControls.h"
#include "plugin/parameters/ZParameter.h"

class ZAudioPlugin;

class ZOrderControl : public ZMultiParameterControl {
 public:
  static constexpr int32_t kMaxItems = 12;
  static constexpr double kLastPermutation = 479001599.0;

  struct Item {
    ZString Caption;
    uint32_t Color = 0;
  };

  ZOrderControl(ZParameter& bound, ZAudioPlugin& plugin) : bound_(bound), plugin_(plugin) {}

  // The colour of a category name of the style; false for any other text.
  virtual bool FindCategoryColor(const ZString& name, uint32_t& color) const = 0;

  // At most kMaxItems; empties the items and the switches, resets the permutation number to 0 and
  // recomputes the order.
  void SetItemCount(int32_t count);
  // False, changing nothing, once the control holds kMaxItems items.
  bool AddItem(const ZString& caption, uint32_t color);
  // The switch of the next item; null for an item without one. False once kMaxItems are held.
  bool AddItemSwitch(ZParameter* parameter);
  // The bound parameter's value as the permutation number; recomputes the order.
  void ReadValue();
  // Turns the item's switch parameter to 1 when it is below 0.5, else to 0, notifies it, brings
  // every multiparameter's controls up to date and repaints the editor. False without a switch.
  bool ToggleItemSwitch(int32_t item);
  // Listener of a switch parameter's posted change.
  void OnSwitchChanged(ZParameterEvent*) { Invalidate(); }

  int32_t ItemCount() const;
  int64_t PermutationNumber() const;
  // The item indices in display order.
  std::vector<int32_t> Order() const;
  const std::vector<Item>& Items() const noexcept { return items_; }
  const std::vector<ZParameter*>& ItemSwitches() const noexcept { return switches_; }

 private:
  // The order the permutation number picks, decoded as the list container decodes it (so that
  // the control shows the order that plays). Under lock_.
  void ComputeOrder();

  ZParameter& bound_;
  ZAudioPlugin& plugin_;
  mutable std::mutex lock_;
  int32_t itemCount_ = 0;
  int64_t permutation_ = 0;
  std::vector<int32_t> order_;
  std::vector<Item> items_;
  std::vector<ZParameter*> switches_;
};
