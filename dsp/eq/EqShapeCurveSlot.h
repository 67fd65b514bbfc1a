#pragma once
// The response-curve layer a band record owns. The layer belongs to the display side, which
// creates it in the slot the first time it shows the band's own curve; the slot only owns and
// destroys it. Copying a record keeps each record's own layer, bound to that record.

#include <memory>

class EqShapeCurve {
 public:
  virtual ~EqShapeCurve() = default;
};

class EqShapeCurveSlot {
 public:
  EqShapeCurveSlot() = default;
  EqShapeCurveSlot(const EqShapeCurveSlot&) noexcept {}
  EqShapeCurveSlot& operator=(const EqShapeCurveSlot&) noexcept { return *this; }

  EqShapeCurve* Get() const noexcept { return curve_.get(); }
  void Reset(std::unique_ptr<EqShapeCurve> curve) noexcept { curve_ = std::move(curve); }

 private:
  std::unique_ptr<EqShapeCurve> curve_;
};
