#include "gui/ZToolButton.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "gui/ZButtonBase.h"
#include "gui/layouts/ZLayout.h"

namespace {

void AttachToRow(ZControl& row, ZControl& control) {
  if (!row.layouts.empty()) row.layouts.back()->Attach(control);
}

}  // namespace

ZToolButton::ZToolButton(const ZString& buttonName, const ZCaptionRef& shown, bool switchable,
                         bool* checkedTarget)
    : name(buttonName), caption(shown) {
  for (ZCaptionRef* c : {&secondCaption, &thirdCaption, &fourthCaption}) c->Modify();
  checked.Bind(checkedTarget);
  if (switchable) options |= kSwitchable;
}

ZToolButton::~ZToolButton() = default;

std::unique_ptr<ZToolButton> ZToolButton::CopyFor(ZControl& newOwner) const {
  auto copy = std::make_unique<ZToolButton>();
  copy->owner = &newOwner;
  copy->colour = colour;
  copy->name = name;
  copy->toggleState = toggleState;
  copy->flags = flags;
  copy->loaded = loaded;
  copy->helpText = helpText;
  copy->caption = caption;
  copy->secondCaption = secondCaption;
  copy->thirdCaption = thirdCaption;
  copy->fourthCaption = fourthCaption;
  copy->checked.CopyFrom(checked);
  copy->active.CopyFrom(active);
  copy->properties.CopyPlainFrom(properties);
  copy->minimalWidth = minimalWidth;
  copy->maximalWidth = maximalWidth;
  copy->options = options;
  copy->options2 = options2;
  copy->order = order;
  copy->layoutRatio = layoutRatio;
  return copy;
}

void ZToolButton::CreateFrameButtons(ZControl& owner, ZControl& row) {
  std::vector<ZToolButton*> sorted;
  for (const auto& button : owner.subObjects) sorted.push_back(button.get());
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const ZToolButton* a, const ZToolButton* b) { return a->order < b->order; });
  for (size_t i = 0; i < sorted.size(); ++i) {
    if (i > 0 && (sorted[i]->options2 & kSpacerFollows) != 0) {
      auto* spacer = new ZControl(&row, ZString());  // owned by the row
      spacer->controlType = ZControl::kEmpty;
      spacer->minClientSize = {kSpacerWidth, 1};
      AttachToRow(row, *spacer);
    }
    sorted[i]->CreateFrameButton(row);
  }
}

ZButton& ZToolButton::CreateFrameButton(ZControl& row) {
  auto* button = new ZButton(&row, name, caption,  // owned by the row
                             ZClickHandler(this, &ZToolButton::OnFrameButtonClick));
  button->SetHelpText(helpText);
  button->minClientSize.x = minimalWidth;
  button->maximalSize.x = maximalWidth;
  button->layoutRatio.x = layoutRatio;
  button->SetFlag(ZControlFlag::TabStop, false);
  button->SetFlag(ZControlFlag::Visible, (options & kVisible) != 0);
  button->SetFlag(ZControlFlag::Enabled, IsFrameButtonEnabled());
  button->controlType =
      (options & kWithoutBackground) != 0 ? ZControl::kNoBackground : ZControl::kCaptionButton;
  if ((options & kSwitchable) != 0) {
    button->switchable = true;
    button->BindSwitchState(checked.InUse());
  }
  if ((options2 & kCheckedCaption) != 0) button->SetSwitchedCaption(secondCaption);
  if ((options2 & kFourthCaption) != 0) button->SetWideCaption(fourthCaption);
  button->SetAlternateCaption(thirdCaption);
  button->BindAlternateState(active.InUse());
  button->captionAlpha = (options2 & kFullCaptionOpacity) != 0 ? 255 : kFaintCaptionAlpha;
  button->colour = colour;
  button->extensions.Add(kToolButtonTag, ZControlExtensions::kPlain,
                         reinterpret_cast<uintptr_t>(this));
  properties.Add(kFrameButtonTag, ZControlExtensions::kPlain, reinterpret_cast<uintptr_t>(button));
  frameButton = button;
  AttachToRow(row, *button);
  return *button;
}

bool ZToolButton::IsFrameButtonEnabled() const noexcept {
  if ((options & kEnabled) == 0) return false;
  return (options & kOwnerEnabledOnly) == 0 || owner == nullptr || owner->toolButtonsEnabled;
}

void ZToolButton::OnFrameButtonClick(ZClickEventPayload*) {
  if (frameButton != nullptr) checked.Set(frameButton->IsSwitched());
  ZToolButtonPayload payload{nullptr, owner, this};
  clickEvent.ExecuteImmediately(&payload);
}
