#pragma once
// The behaviour ZShortString and ZCompactString share: a smaller inline area over the same header
// and heap blocks as ZString, filled and copied by the same copy rules.

#include "core/ZString.h"

namespace detail {

template <int32_t InlineUnits>
class ZStringForm : public ZStringStorage<InlineUnits> {
 public:
  ZStringForm() noexcept = default;
  explicit ZStringForm(const ZString& text) { this->CopyFrom(text.Ref()); }
  ZStringForm(const ZStringForm& other) : ZStringStorage<InlineUnits>() { this->CopyFrom(other); }
  // The text of a form of another size, by the same copy rules: a block is shared, not copied
  // through a ZString.
  template <int32_t OtherUnits>
  explicit ZStringForm(const ZStringForm<OtherUnits>& other) {
    this->CopyFrom(other.Ref());
  }
  ZStringForm& operator=(const ZStringForm& other) {
    Copy(other);
    return *this;
  }
  ~ZStringForm() = default;

  // Releases the old text and takes the new one by the copy rules.
  void Assign(const ZString& text) {
    this->Release();
    this->CopyFrom(text.Ref());
  }
  // Releases the old text and keeps src's units in storage of its own, inline when they fit
  // (else in a block, from the arena when one is given): what Assign gives for a text built from
  // them, without building it. src must lie outside this string.
  void AssignUnits(const ZTextRef& src, ZStringBlockArena* arena = nullptr) {
    this->Release();
    if (src.len > 0) this->AssignOwned(src, 0, src.len, src.len, arena);
  }
  void Copy(const ZStringForm& other) {
    if (this != &other) {
      this->Release();
      this->CopyFrom(other);
    }
  }

  // A ZString of the same text: a constant or a block is shared, a short text goes inline.
  ZString ToString() const { return ZString(this->Ref()); }
};

}  // namespace detail
