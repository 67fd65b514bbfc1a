#pragma once

// ZListModel: what a list box asks for its rows (their count and each row's item).
// ZListItemArray: the array model every list creator uses, an ordered array of items that it
// owns when told to.
//
// Threads: [main thread] everything.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "widgets/lists/ZListItem.h"

// Moves one element of a row array to another place, shifting those between; both indices are
// clamped to the array.
template <class T>
void MoveRow(std::vector<T>& rows, int32_t from, int32_t to) {
  const auto count = static_cast<int32_t>(rows.size());
  if (from == to || count == 0) return;
  from = std::clamp(from, 0, count - 1);
  to = std::clamp(to, 0, count - 1);
  const auto first = rows.begin();
  if (from < to) {
    std::rotate(first + from, first + from + 1, first + to + 1);
  } else if (to < from) {
    std::rotate(first + to, first + from, first + from + 1);
  }
}

class ZListModel {
 public:
  ZListModel() = default;
  ZListModel(const ZListModel&) = delete;
  ZListModel& operator=(const ZListModel&) = delete;
  virtual ~ZListModel() = default;

  // Run before every layout update and paint, so that a model can refresh itself.
  virtual void Update() {}
  virtual int32_t GetCount() const noexcept = 0;
  // The index must be below the count.
  virtual ZListItem* GetItem(int32_t index) const noexcept = 0;
  // The first row holding the item, or -1.
  virtual int32_t IndexOf(const ZListItem* item) const noexcept;
  // Moves one row, shifting those between; always true.
  virtual bool MoveItem(int32_t from, int32_t to) = 0;
};

class ZListItemArray : public ZListModel {
 public:
  explicit ZListItemArray(bool ownsItems) noexcept : ownsItems_(ownsItems) {}
  // Deletes the items when it owns them; otherwise only forgets them.
  ~ZListItemArray() override;

  int32_t GetCount() const noexcept override { return static_cast<int32_t>(items_.size()); }
  ZListItem* GetItem(int32_t index) const noexcept override {
    return items_[static_cast<size_t>(index)];
  }
  // Both indices are clamped to 0 .. count - 1.
  bool MoveItem(int32_t from, int32_t to) override;

  // Appends an item (the array takes it over when it owns its items).
  void Append(ZListItem* item) { items_.push_back(item); }
  bool OwnsItems() const noexcept { return ownsItems_; }

 private:
  std::vector<ZListItem*> items_;
  bool ownsItems_;
};
