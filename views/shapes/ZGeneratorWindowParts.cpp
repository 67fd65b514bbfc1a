#include "views/shapes/ZGeneratorWindowParts.h"

#include "gui/layouts/ZGridLayout.h"
#include "widgets/controls/ZPanel.h"

namespace {

constexpr int32_t kGeneratorWindowLabelFlags = 24;

}  // namespace

ZString GeneratorWindowText(const char* text) { return ZString::FromCString(text); }

ZCaptionRef GeneratorWindowCaption(const char* text) { return GeneratorWindowCaption(GeneratorWindowText(text)); }

ZCaptionRef GeneratorWindowCaption(const ZString& text) {
  return ZCaptionRef::FromString(text, kGeneratorWindowLabelFlags);
}

ZPanel& AddGeneratorWindowPanel(ZControl& owner, const char* id, const char* caption,
                                int32_t columns, const char* help) {
  auto* panel = new ZPanel(&owner, GeneratorWindowText(id), true);  // owned by owner's children
  panel->SetCaption(GeneratorWindowText(caption), 1);
  if (columns > 0) new ZGridLayout(*panel, columns);  // owned by the panel's layouts
  if (help != nullptr) panel->SetHelpText(GeneratorWindowText(help));
  return *panel;
}
