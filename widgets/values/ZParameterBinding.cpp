#include "widgets/values/ZParameterBinding.h"

#include <memory>

#include "core/ZException.h"
#include "plugin/base/ZParameterMouseEvent.h"
#include "plugin/parameters/ZParameter.h"
#include "values/ZValue.h"
#include "widgets/controls/ZCheckBox.h"
#include "widgets/controls/ZValueControl.h"

void ZParameterBinding::AttachControl(ZParameter& parameter, ZControl& control) {
  AttachControl(parameter, control, parameter.GetFlagsA());
}

void ZParameterBinding::AttachControl(ZParameter& parameter, ZControl& control,
                                      uint8_t bindingFlags) {
  ZControlExtensions& extensions = control.extensions;
  // Both entries are checked before either is written, so a refused binding changes nothing.
  const bool hasLink = extensions.IndexOf(kLinkTag) >= 0;
  const bool hasParameter = extensions.IndexOf(kParameterTag) >= 0;
  int32_t free = 0;
  for (int32_t i = 0; i < ZControlExtensions::kSlots; ++i) {
    if (extensions.At(i).tag == ZControlExtensions::kFree) ++free;
  }
  if (free < (hasLink ? 0 : 1) + (hasParameter ? 0 : 1)) {
    throw ZException({}, ZString("No free attachment slot."), ZException::kArgumentOutOfRange);
  }

  auto link = std::make_unique<ZParameterBinding>(parameter, control);
  if ((bindingFlags & kFollowsControl) != 0) {
    control.changeEvents[0].AddListener(link.get(), &ZParameterBinding::OnControlChanged);
  }
  if ((bindingFlags & kForwardsControlEvent) != 0) {
    control.changeEvents[1].AddListener(link.get(), &ZParameterBinding::ForwardControlEvent);
  }
  // A value control's hold is the parameter's edit gesture, whatever the flags say.
  if (auto* valueControl = dynamic_cast<ZValueControl*>(&control)) {
    valueControl->gestureEvent.AddListener(link.get(), &ZParameterBinding::ForwardControlEvent);
  }
  parameter.OnChangePosted.AddListener(link.get(), &ZParameterBinding::OnParameterPosted);
  // The earlier link, and every listener it held, goes with its entry.
  extensions.AddOwned(kLinkTag, std::move(link));
  extensions.Add(kParameterTag, ZControlExtensions::kPlain,
                 static_cast<uint64_t>(reinterpret_cast<uintptr_t>(&parameter)));
}

ZParameter* ZParameterBinding::FindParameter(const ZControl& control) noexcept {
  return reinterpret_cast<ZParameter*>(
      static_cast<uintptr_t>(control.extensions.GetValue(kParameterTag, 0)));
}

void ZParameterBinding::OnControlChanged(ZControlEventPayload*) {
  if (auto* box = dynamic_cast<ZCheckBox*>(&control_)) {
    // A check box's click is one edit gesture of its own.
    NotifyGesture(ZParameterMouseEvent::kPress);
    parameter_.SetNormalized(box->GetState() != 0 ? 1.0 : 0.0);
    parameter_.NotifyChanged(true, false, true);
    NotifyGesture(ZParameterMouseEvent::kRelease);
    return;
  }
  // A control over a value of its own hands its position to the parameter's value first.
  ZNormalizedValue* own = parameter_.GetValueObject();
  if (auto* valueControl = dynamic_cast<ZValueControl*>(&control_)) {
    ZNormalizedValue* shown = valueControl->GetValue();
    if (own != nullptr && shown != nullptr && shown != own) {
      own->SetNormalized(shown->GetNormalized());
    }
  }
  parameter_.NotifyChanged(true, false, true);
}

void ZParameterBinding::Forward(ZParameter& parameter, const ZControlEventPayload& payload) {
  ZParameterNotifyEvent event{nullptr, &parameter, nullptr,
                              static_cast<int64_t>(reinterpret_cast<intptr_t>(payload.reserved))};
  parameter.FireValueNotify(&event);
}

void ZParameterBinding::NotifyGesture(int32_t kind) {
  ZParameterMouseEvent touch;
  touch.kind = kind;
  Forward(parameter_, ZControlEventPayload{nullptr, &control_, &touch});
}

void ZParameterBinding::ForwardControlEvent(ZControlEventPayload* payload) {
  Forward(parameter_, *payload);
}

void ZParameterBinding::OnParameterPosted(ZParameterEvent*) {
  // Storing a check box's state from here fires none of its change events.
  if (auto* box = dynamic_cast<ZCheckBox*>(&control_)) {
    box->SetState(ZCheckStateRef::Of(parameter_.GetNormalized() >= 0.5 ? 1 : 0));
  }
  // A repaint; value controls show their value again, editors re-read what they edit.
  control_.InvalidateArea(control_.clientRect);
}
