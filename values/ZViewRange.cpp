#include "values/ZViewRange.h"

#include <algorithm>
#include <cmath>

#include "io/ZXMLItem.h"
#include "values/ZValue.h"

namespace {

constexpr double kEpsilon = 1e-10;
constexpr double kHighestMinimum = 0.9999999999;

// A value back at its default also takes out what an earlier store left in a reused node.
void StoreFraction(ZXMLItem& node, const char* key, double value, double defaultValue) {
  if (std::fabs(value - defaultValue) >= kEpsilon)
    node.SetAttribute(ZXMLKey(key), ZVariant(value));
  else
    node.RemoveAttribute(ZXMLKey(key));
}

void StoreFlag(ZXMLItem& node, const char* key, bool value) {
  if (value)
    node.SetAttribute(ZXMLKey(key), ZVariant(int8_t{1}));
  else
    node.RemoveAttribute(ZXMLKey(key));
}

// A stored axis: the minimum inside 0 .. just below 1 (a document cannot move the view outside
// the range), the maximum at most 1 and above the minimum.
void LoadAxis(ZXMLItem& node, const char* minKey, const char* maxKey, double& min, double& max) {
  min = node.HasAttribute(ZXMLKey(minKey)) ? node.GetAttribute().GetDouble() : 0.0;
  if (!(min >= 0.0)) min = 0.0;
  min = std::min(min, kHighestMinimum);
  if (node.HasAttribute(ZXMLKey(maxKey))) {
    const double stored = node.GetAttribute().GetDouble();
    max = std::max(std::isnan(stored) ? 1.0 : std::min(stored, 1.0), min + kEpsilon);
  } else {
    max = 1.0;
  }
}

bool LoadFlag(ZXMLItem& node, const char* key) {
  return node.HasAttribute(ZXMLKey(key)) && node.GetAttribute().GetBool();
}

}  // namespace

void ZViewRange::Store(const ZStoreContext& context, const ZString& name) {
  ZXMLItem* parent = context.item;
  if (parent == nullptr) return;
  if (context.IsStoring()) {
    ZXMLItem& node = *parent->GetOrAddSubItem(name);
    StoreFraction(node, "MinX", MinX, 0.0);
    StoreFraction(node, "MaxX", MaxX, 1.0);
    StoreFraction(node, "MinY", MinY, 0.0);
    StoreFraction(node, "MaxY", MaxY, 1.0);
    StoreFlag(node, "LX", LX);
    StoreFlag(node, "LY", LY);
    if (node.Attributes().Count() == 0 && node.SubItemCount() == 0)
      parent->RemoveSubItem(&node, false);
    return;
  }
  // A load reads the node where it is and adds none, so the document stays as it was.
  ZXMLItem empty;
  ZXMLItem* found = parent->FindSubItem(name);
  ZXMLItem& node = found != nullptr ? *found : empty;
  LoadAxis(node, "MinX", "MaxX", MinX, MaxX);
  LoadAxis(node, "MinY", "MaxY", MinY, MaxY);
  LX = LoadFlag(node, "LX");
  LY = LoadFlag(node, "LY");
}
