#include "widgets/controls/ZKindHelp.h"

#include "core/ZString.h"
#include "core/ZVariant.h"
#include "io/ZXMLItem.h"
#include "io/ZXMLKey.h"

void StoreKindHelp(ZXMLItem& node, const char* name, const char* sentence) {
  static const ZXMLKey kControlName("controlname");
  static const ZXMLKey kControl("control");
  node.SetAttribute(kControlName, ZVariant(ZString::FromUtf8(name)));
  node.SetAttribute(kControl, ZVariant(ZString::FromUtf8(sentence)));
}
