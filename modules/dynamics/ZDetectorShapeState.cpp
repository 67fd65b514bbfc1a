#include "modules/dynamics/ZDetectorShapeState.h"

#include "dsp/dynamics/ZDynamicsDetector.h"
#include "io/ZXMLItem.h"
#include "io/ZXMLKey.h"
#include "plugin/audioplugin/ZStoreAttributes.h"
#include "values/ZValue.h"

namespace {

// -1 for a name that is none of the eight shape modes.
int32_t DetectorShapeIndex(const ZString& text) {
  if (text.IsEmpty()) return -1;
  const auto names = ZDetectorSettings::DetectorShapeNames();
  for (size_t i = 0; i < names.size(); ++i)
    if (text.CompareNoCase(0, ZString::FromCString(names[i]), 0, 2147483647) == 0)
      return static_cast<int32_t>(i);
  return -1;
}

// Writes the mode's name unless it is unwritten; on load, absent gives absent, an empty or
// unknown name gives unknown.
void StoreShapeMode(const ZStoreContext& context, const ZXMLKey& key, int32_t& mode,
                    int32_t unwritten, int32_t absent, int32_t unknown) {
  const auto names = ZDetectorSettings::DetectorShapeNames();
  ZXMLItem& item = *context.item;
  if (context.IsStoring()) {
    if (mode != unwritten && mode >= 0 && mode < static_cast<int32_t>(names.size()))
      item.SetAttribute(key, ZVariant(ZString::FromCString(names[static_cast<size_t>(mode)])));
    return;
  }
  if (!item.HasAttribute(key)) {
    mode = absent;
    return;
  }
  const int32_t index = DetectorShapeIndex(item.GetAttribute().ToString());
  mode = index >= 0 ? index : unknown;
}

void StoreShape(const ZStoreContext& context, ZXMLItem* shapes, const char* name,
                ZDynamicsDetector& detector, bool attack) {
  const ZString key = ZString::FromCString(name);
  ZStoreContext child = context;
  child.item = context.IsStoring()  ? shapes->GetOrAddSubItem(key)
               : shapes != nullptr ? shapes->FindSubItem(key)
                                   : nullptr;
  if (child.item != nullptr) detector.StoreShape(child, attack, 2);
}

}  // namespace

void ZDetectorShapeState::StoreTrueHold(const ZStoreContext& context) {
  static const ZXMLKey kTrueHold("TrueHold");
  detail::StoreFlag(context, kTrueHold, TrueHold, LimiterForm);
}

void ZDetectorShapeState::StoreShapes(const ZStoreContext& context,
                                      ZDynamicsDetector& detector) {
  static const ZXMLKey kAttackMode("AttackMode"), kReleaseMode("ReleaseMode");
  // No mode is left unwritten in the limiter's form.
  const int32_t always = -1;
  StoreShapeMode(context, kAttackMode, AttackMode, LimiterForm ? always : kShapeFast, kShapeFast,
                 kShapeFast);
  StoreShapeMode(context, kReleaseMode, ReleaseMode, LimiterForm ? always : kShapeSlow,
                 kShapeSlow, kShapeFast);
  // Loading only looks the element up: a load never adds to the document it reads.
  const ZString shapesKey("CustomShapes");
  ZXMLItem* shapes = context.IsStoring() ? context.item->GetOrAddSubItem(shapesKey)
                                         : context.item->FindSubItem(shapesKey);
  if (IsCustomMode(AttackMode)) StoreShape(context, shapes, "CustomAttackShape", detector, true);
  if (IsCustomMode(ReleaseMode))
    StoreShape(context, shapes, "CustomReleaseShape", detector, false);
  if (LimiterForm && context.IsStoring() && shapes->Attributes().Count() == 0 &&
      shapes->SubItemCount() == 0)
    context.item->RemoveSubItem(shapes, false);
}
