#include "views/eq/ZBandPointHelp.h"

#include "core/ZStringFormatter.h"
#include "core/ZVariant.h"
#include "io/ZXMLItem.h"

namespace {

void AddText(ZXMLItem& node, const char* text) {
  node.AddSubItem(ZString("controlitem"))->Value() = ZVariant(ZString::FromUtf8(text));
}

}  // namespace

void StoreBandPointHelp(ZXMLItem& node) {
  AddText(node,
          "<control>Left mouse button</control> can be used to drag a <i>point</i> or <i>point "
          "width</i>. Hold <control>Ctrl</control> for more precision. Hold "
          "<control>Shift</control> to keep the X coordinate fixed and move just with Y. Hold "
          "<control>Alt</control> to keep the Y coordinate fixed and move just with X. Hold "
          "<control>Alt + Shift</control> to control the X coordinate and point width.");
  AddText(node,
          "<control>Left mouse button double-click</control> enables or disables the point.");
  AddText(node,
          "<control>Shift and left mouse button click</control> on a point adds the point to the "
          "selection, which is highlighted by a circle around the point. It then lets you drag "
          "and change the parameters of all points in the selection at once.");
  AddText(node,
          "<control>Mouse wheel</control> modifies a <i>point width</i>. Hold "
          "<control>Ctrl</control> for more accuracy.");
}

void StoreBandTypeHelp(ZXMLItem& node) {
  AddText(node,
          "<control>Right mouse button</control> can be used to change filter type of a band.");
}

ZString FormatQLabel(double q) {
  ZString text("Q ");
  text.Append(ZStringFormatter(ZString("{0;.2}")).AppendDouble(q).GetOutput());
  return text;
}
