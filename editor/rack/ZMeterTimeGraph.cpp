#include "editor/rack/ZMeterTimeGraph.h"

#include "gui/ZControlFlags.h"

ZMeterTimeGraph::ZMeterTimeGraph(ZControl* parent, ZPoint minimalSize)
    : ZControl(parent, ZString("TimeGraph")) {
  minClientSize = minimalSize;
  SetFlag(ZControlFlag::Visible, true);
}

uint32_t ZMeterTimeGraph::StyleColor(int32_t index) const {
  return const_cast<ZMeterTimeGraph*>(this)->GetColor(index);
}

void ZMeterTimeGraph::Paint(ZDrawer& drawer) {
  ZControl::Paint(drawer);
  PaintLayers(drawer);
}
