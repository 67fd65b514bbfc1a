#include "views/graph/ZGraphLayerOverlay.h"

#include "gui/ZDrawerProxy.h"
#include "views/graph/ZGraphEditor.h"
#include "views/graph/ZGraphLayer.h"

ZGraphLayerOverlay::ZGraphLayerOverlay(ZGraphEditor& editor, ZGraphLayer& layer)
    : ZControl(&editor, ZString("GraphLayerOverlay")), editor_(editor), layer_(layer) {
  controlType = kNoBackground;
  SetFlag(ZControlFlag::MouseTransparent, true);
  SetFlag(ZControlFlag::TabStop, false);
}

void ZGraphLayerOverlay::Paint(ZDrawer& drawer) {
  const ZRect& area = editor_.LayerArea;
  ZDrawerProxy proxy(drawer, ZPoint{-area.x1, -area.y1});
  layer_.Paint(editor_, proxy);
}
