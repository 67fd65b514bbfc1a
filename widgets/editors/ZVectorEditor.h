#pragma once
// ZVectorEditor: edits a 2D direction, a unit vector of two doubles whose y grows downwards
// like the window's. A left click or drag points it from the centre towards the mouse; it
// paints a circle with a centre dot and a line along the vector. Made by "vector2deditor".
//
// Threads: [main thread] everything.

#include "gui/ZControl.h"

struct ZVector2 {
  double x = 0.0;
  double y = 0.0;
};

// How the editor is bound: its own vector (starting at `vector` when `changed` is set), or the
// caller's, which must outlive the editor.
struct ZVector2Ref {
  ZVector2 vector;
  ZVector2* pointer = nullptr;
  bool changed = false;

  static ZVector2Ref Own(ZVector2 v) { return {v, nullptr, true}; }
  static ZVector2Ref Bind(ZVector2& v) { return {{}, &v, false}; }
};

class ZVectorEditor : public ZControl {
 public:
  // Components this close are the vector already held.
  static constexpr double kSameVector = 1e-10;
  static constexpr int32_t kMinimalSize = 64;

  ZVectorEditor(ZControl* parent, const ZString& id, const ZVector2Ref& vector = {});

  const ZVector2& GetVector() const noexcept { return *vector_; }
  bool HasValue() const noexcept { return hasValue_; }
  // Sets the flag; unless equal to the vector held, stores it normalised and repaints.
  void Assign(double x, double y);

  // "value": "{0},{1}" or "{0};{1}", x first.
  void LoadFromDescription(ZXMLItem& node) override;
  ZPoint GetMinimalClientSize() override;
  void Paint(ZDrawer& drawer) override;
  void StoreHelp(ZXMLItem& node) override;
  bool HasKindHelp() const override { return true; }
  int32_t OnEvent(ZInputEvent& event) override;
  bool StoreControlState(ZXMLItem& node) override;
  void LoadControlState(ZXMLItem& node) override;

 private:
  ZPoint Centre() const noexcept;

  ZVector2 own_;
  ZVector2* vector_ = &own_;
  bool hasValue_ = false;
};
