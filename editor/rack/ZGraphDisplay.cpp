#include "editor/rack/ZGraphDisplay.h"

#include "gui/ZControlFlags.h"
#include "gui/layouts/ZLayout.h"
#include "views/graph/ZGraphEditor.h"

ZGraphDisplay::ZGraphDisplay(ZControl& slot, const char* name, ZPoint size)
    : editor_(new ZGraphEditor(&slot, ZString::FromCString(name))) {  // a child: the slot owns it
  editor_->SetFlag(ZControlFlag::Visible, true);
  editor_->minClientSize = size;
  if (!slot.layouts.empty()) slot.layouts.back()->Attach(*editor_);
}

ZControl& ZGraphDisplay::View() const { return *editor_; }
