#pragma once

// ZListItem: the base of the items a list box or a menu shows, and of a selector's entries that
// a multiparameter owns. ZListItemModel: the default item
// model of a list box, an ordered array of items that it owns when told to.
//
// Threads: [main thread] everything.

#include <cstdint>
#include <memory>
#include <vector>

#include "plugin/multiparameters/ZMultiParameterControls.h"
#include "values/ZCaption.h"

class ZListItem : public ZSelectorItem {
 public:
  // State bits.
  static constexpr uint8_t kEnabled = 0x04;

  ZListItem() = default;
  ZListItem(const ZListItem&) = delete;
  ZListItem& operator=(const ZListItem&) = delete;
  ~ZListItem() override = default;

  virtual uint8_t GetState() const noexcept { return state; }
  // What a list row shows; none for an item without a caption.
  virtual ZCaptionRef GetListCaption() const { return {}; }
  bool IsEnabled() const noexcept { return (GetState() & kEnabled) != 0; }

  uint8_t state = kEnabled;
};

class ZListItemModel {
 public:
  explicit ZListItemModel(bool ownsItems) noexcept : ownsItems_(ownsItems) {}
  ZListItemModel(const ZListItemModel&) = delete;
  ZListItemModel& operator=(const ZListItemModel&) = delete;
  // Deletes the items when it owns them; otherwise only forgets them.
  virtual ~ZListItemModel();

  // The items changed; the base does nothing.
  virtual void OnChanged() {}
  virtual int32_t GetCount() const noexcept { return static_cast<int32_t>(items_.size()); }
  // The index must be below the count.
  virtual ZListItem* GetItem(int32_t index) const noexcept {
    return items_[static_cast<size_t>(index)];
  }
  // The first index holding the item, or -1.
  virtual int32_t IndexOf(const ZListItem* item) const noexcept;
  // Moves one item, shifting those between; both indices are clamped to 0 .. count - 1.
  // Always true.
  virtual bool MoveItem(int32_t from, int32_t to);

  // Appends an item (the model takes it over when it owns its items).
  void Append(ZListItem* item) { items_.push_back(item); }
  bool OwnsItems() const noexcept { return ownsItems_; }

 private:
  std::vector<ZListItem*> items_;
  bool ownsItems_;
};
