#include "editor/rack/ZSurgeSieveDisplay.h"

#include "modules/surgesieve/ZSurgeSieve.h"
#include "views/graph/ZGraphEditor.h"

namespace {

constexpr ZPoint kSurgeSieveGraphSize{480, 200};

}  // namespace

ZSurgeSieveDisplay::ZSurgeSieveDisplay(ZControl& slot, ZSurgeSieve& sieve)
    : ZGraphDisplay(slot, "Response", kSurgeSieveGraphSize),
      layers_{ZResponseCurveLayer(sieve.ResponseGraphs[0]),
                ZResponseCurveLayer(sieve.ResponseGraphs[1])} {
  editor_->AddLayer(layers_[1], true);
  editor_->AddLayer(layers_[0], false);
}

// The layers leave the editor, which the slot tears down later.
ZSurgeSieveDisplay::~ZSurgeSieveDisplay() = default;

void ZSurgeSieveDisplay::Tick() { editor_->Invalidate(); }
