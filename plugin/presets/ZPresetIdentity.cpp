#include "plugin/presets/ZPresetIdentity.h"

#include <climits>

#include "io/ZXMLItem.h"
#include "values/ZValue.h"

void ZPresetIdentity::Store(const ZStoreContext& context) {
  static const ZXMLKey kID("CurrentPresetID");
  static const ZXMLKey kName("CurrentPresetName");
  ZXMLItem& item = *context.item;
  if (context.IsStoring()) {
    if (ZString::CompareNoCase(ID.Ref(), ZString().Ref()) != 0) item.SetAttribute(kID, ZVariant(ID));
    return;
  }
  ID = item.HasAttribute(kID) ? item.GetAttribute().ToString() : ZString();
  if (item.HasAttribute(kName)) {
    Name = item.GetAttribute().ToString();
    return;
  }
  int32_t last = -1;
  for (int32_t i = 0; i < ID.Length(); ++i)
    if (ID[i] == u'~') last = i;
  Name = ID.Mid(last + 1, INT_MAX);
}
