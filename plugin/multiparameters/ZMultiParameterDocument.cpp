// A multiparameter's element of the plug-in's settings document: one routine stores every key
// (storing flag set) or loads it back. Sparse: a value equal to its default is not written, a
// missing key loads the default; the mode keys are always written.

#include <algorithm>

#include "core/ZColorText.h"
#include "core/ZKeywordMap.h"
#include "core/ZVariant.h"
#include "io/ZXMLItem.h"
#include "plugin/audioplugin/ZAudioPlugin.h"
#include "plugin/multiparameters/ZMultiParameter.h"
#include "plugin/parameters/ZParameterStore.h"
#include "plugin/parameters/ZSettingStore.h"

namespace {

const char* const kMultiParameterModes[] = {"Normal", "Switch", "Trigger", "Banks", "Meter"};
const char* const kMultiParameterValueModes[] = {"Percents",
                                                 "Percents (-100% to 100%)",
                                                 "By first parameter",
                                                 "By bank name",
                                                 "By bank names with percents",
                                                 "By bank name interpolated",
                                                 "By bank name interpolated log",
                                                 "By bank number",
                                                 "By bank number and name",
                                                 "Expression"};
const char* const kMultiParameterEditorModes[] = {
    "Normal", "Big", "Button", "Button (label next to it)", "Button (label aligned)", "Slider",
    "Slider (label next to it)", "Slider (label aligned)", "Check-box", "Check-boxes",
    "Check-boxes horiz", "Check-boxes horiz below", "Switcher", "Switcher (no arrows)",
    "Selector", "Selector (big)", "Title button", "Title enable button", "XY-pad 1", "XY-pad 2",
    "XY-pad 3", "XY-pad 4", "Spacer", "Delimiter", "Meter up horizontal",
    "Meter down horizontal", "Meter up", "Meter down", "Bars start", "Bars start horizontal",
    "Bars end", "Order", "Order big"};
const char* const kMultiParameterPanels[] = {
    "Panel 1", "Panel 2", "Panel 3", "Panel no title", "Control 1", "Control 2", "Control 3",
    "Control no title", "Display 1", "Display 2", "Display 3", "Display no title", "Edit 1",
    "Edit 2", "Edit 3", "Edit no title", "Color", "Rectangle", "None"};

constexpr int32_t kEditorModeBig = 1;
constexpr int32_t kEditorModeXYPad1 = 18;
constexpr int32_t kEditorModeXYPad3 = 20;

// A choice by its name: written always (or, with always clear, when not the first entry);
// loading looks the name up ignoring case, and an unknown, empty or missing name is the first.
template <int32_t N>
void StoreMultiParameterChoice(const ZStoreContext& context, const char* key, int32_t& field,
                               const ZKeywordMap<N>& names, const char* const (&texts)[N],
                               bool always) {
  const ZString name = ZString::FromCString(key);
  if (context.IsStoring()) {
    if (always || field != 0)
      detail::SetAttribute(context, name,
                           ZVariant(ZString::FromCString(texts[std::clamp(field, 0, N - 1)])));
    return;
  }
  const ZVariant* stored = detail::FindAttribute(context, name);
  const int32_t found = stored != nullptr ? names.Find(stored->ToString()) : -1;
  field = found < 1 ? 0 : found;
}

// A text written when not empty; Name, Group and Info are trimmed afterwards either way.
void StoreMultiParameterText(const ZStoreContext& context, const ZString& name, ZString& field,
                             bool trim) {
  if (context.IsStoring()) {
    if (field.Length() > 0) detail::SetAttribute(context, name, ZVariant(field));
  } else {
    const ZVariant* stored = detail::FindAttribute(context, name);
    field = stored != nullptr ? stored->ToString() : ZString();
  }
  if (trim) {
    field.TrimLeft();
    field.TrimRight();
  }
}

void StoreMultiParameterFlag(const ZStoreContext& context, const char* key, bool& field,
                             bool fallback) {
  detail::StoreFlag(context, ZString::FromCString(key), field, fallback);
}

void StoreMultiParameterColor(const ZStoreContext& context, const char* key, uint32_t& color) {
  const ZString name = ZString::FromCString(key);
  if (context.IsStoring()) {
    if ((color >> 24) == 0) color = ZMultiParameter::kNoColor;
    if (color != ZMultiParameter::kNoColor)
      detail::SetAttribute(context, name, ZVariant(ColorToHexText(color)));
    return;
  }
  const ZVariant* stored = detail::FindAttribute(context, name);
  color = stored != nullptr ? ColorFromHexText(stored->ToString()) : ZMultiParameter::kNoColor;
}

ZString IndexedKey(const char* prefix, int32_t index) {
  ZString key = ZString::FromCString(prefix);
  key.Append(ZString::FromInteger(index, 10, 0, u' '));
  return key;
}

}  // namespace

void ZMultiParameter::StoreSettings(const ZStoreContext& context) {
  static const ZKeywordMap modes(kMultiParameterModes);
  static const ZKeywordMap valueModes(kMultiParameterValueModes);
  static const ZKeywordMap editorModes(kMultiParameterEditorModes);
  static const ZKeywordMap panels(kMultiParameterPanels);
  const bool storing = context.IsStoring();

  StoreMultiParameterText(context, ZString("Name"), Name, true);
  ZBoolSetting::Store(Enabled, context, ZString("GUIEnabled"), true);
  StoreMultiParameterText(context, ZString("Group"), Group, true);
  StoreMultiParameterText(context, ZString("Info"), Info, true);
  StoreMultiParameterChoice(context, "Mode", Mode, modes, kMultiParameterModes, true);
  if (Mode == kModeTrigger) {
    StoreMultiParameterFlag(context, "Randomizer", Randomizer, false);
    StoreMultiParameterFlag(context, "ActLikeRandomizer", ActLikeRandomizer, false);
  } else {
    Randomizer = ActLikeRandomizer = false;
  }
  if (Mode == kModeBanks) {
    StoreMultiParameterFlag(context, "XYPad4Banks", XYPad4Banks, false);
    detail::StoreReal(context, ZString("BankValuePower"), BankValuePower, 1.0);
    detail::StoreReal(context, ZString("XYRatioPower"), XYRatioPower, 3.0);
  } else {
    XYPad4Banks = false;
    XYRatioPower = 3.0;
    BankValuePower = 1.0;
  }
  StoreMultiParameterChoice(context, "ValueMode", ValueMode, valueModes,
                            kMultiParameterValueModes, true);
  StoreMultiParameterFlag(context, "MinIsOff", MinIsOff, false);
  StoreMultiParameterFlag(context, "MaxIsOff", MaxIsOff, false);
  StoreMultiParameterFlag(context, "OriginIsOff", OriginIsOff, false);
  if (ValueMode == 9) {
    StoreMultiParameterText(context, ZString("VMExpression"), VMExpression, false);
    StoreMultiParameterText(context, ZString("VMExpressionToValue"), VMExpressionToValue, false);
  } else {
    VMExpression = VMExpressionToValue = ZString();
  }
  ZRealSetting::Store(SwitchTime, context, ZString("SwitchTime"), 0.0);
  ZIntSetting::Store(StepCount, context, ZString("StepCount"), 1);
  ZRealSetting::Store(Speed, context, ZString("Speed"), 0.2);
  double defaultValue = Value.GetValue().GetDefault();
  detail::StoreReal(context, ZString("DefaultValue"), defaultValue, 0.5);
  Value.GetValue().SetDefault(defaultValue);
  double origin = Value.GetOrigin();
  detail::StoreReal(context, ZString("Origin"), origin, 0.0);
  Value.SetOrigin(origin);
  Value.SerializeWithDefault(context, ZString("Value"), defaultValue);

  if (storing || context.item->HasAttribute(ZXMLKey("GUIEditorMode2"))) {
    StoreMultiParameterChoice(context, "GUIEditorMode2", GUIEditorMode2, editorModes,
                              kMultiParameterEditorModes, true);
  } else if (const ZVariant* older = detail::FindAttribute(context, ZString("GUIEditorMode"))) {
    const ZString text = older->ToString();
    if (text.Length() == 0) {
      GUIEditorMode2 = 0;
    } else if (text.Length() >= 2 && text[0] == u'X' && text[1] == u'Y') {
      const int32_t n = std::min(text.Length(), 10);
      GUIEditorMode2 = text.CompareNoCase(0, ZString("XY-pad big"), 0, n) == 0 ? kEditorModeXYPad3
                                                                               : kEditorModeXYPad1;
    } else {
      const int32_t found = editorModes.Find(text);
      GUIEditorMode2 = found < 1 ? 0 : found;
    }
  } else {
    bool big = !owner_.MultiParametersSameRowByDefault;
    bool checkBoxes = false;
    StoreMultiParameterFlag(context, "GUISize", big, big);
    StoreMultiParameterFlag(context, "GUICheckBoxes", checkBoxes, false);
    GUIEditorMode2 = checkBoxes ? ZMultiParameter::kEditorModeCheckBoxes : big ? kEditorModeBig : 0;
  }
  if (storing)
    detail::SetAttribute(context, ZString("GUISameRow"),
                         ZVariant(static_cast<int8_t>(GUISameRow ? 1 : 0)));
  else
    StoreMultiParameterFlag(context, "GUISameRow", GUISameRow,
                            owner_.MultiParametersSameRowByDefault);
  StoreMultiParameterFlag(context, "GUISeparateCollapse", GUISeparateCollapse, false);
  ZBoolSetting::Store(Visible, context, ZString("GUIVisible"), true);
  StoreMultiParameterFlag(context, "GUICollapsed", GUICollapsed, false);
  StoreMultiParameterFlag(context, "GUIResizable", GUIResizable, true);
  StoreMultiParameterFlag(context, "GUIResizableY", GUIResizableY, false);
  StoreMultiParameterFlag(context, "GUIShowName", GUIShowName, true);
  StoreMultiParameterFlag(context, "GUIAllowSteppedContinous", GUIAllowSteppedContinous, false);
  StoreMultiParameterFlag(context, "GUIFineControl", GUIFineControl, false);
  StoreMultiParameterFlag(context, "GUIAdvanced", GUIAdvanced, false);
  UpdateValueSteps();
  StoreMultiParameterFlag(context, "GUIRandomizable", GUIRandomizable, true);
  StoreMultiParameterFlag(context, "GUIFuncDisabled", GUIFuncDisabled, false);
  StoreMultiParameterFlag(context, "MachineLearningEnable", MachineLearningEnable, true);
  StoreMultiParameterFlag(context, "Storable", Storable, true);
  StoreMultiParameterFlag(context, "StorableInPresets", StorableInPresets, true);
  StoreMultiParameterFlag(context, "ControlsMPs", ControlsMPs, false);
  StoreMultiParameterFlag(context, "GenerateDoc", GenerateDoc, true);
  StoreMultiParameterColor(context, "GUIColor", GUIColor);
  StoreMultiParameterColor(context, "GUIGroupColor", GUIGroupColor);
  for (int32_t i = 0; i < Group.Length(); ++i) {
    if (Group[i] != u'#') continue;
    if (i >= 1) detail::StoreInteger(context, ZString("GUISelectedTab"), GUISelectedTab, 0);
    break;
  }
  StoreMultiParameterChoice(context, "GUIPanelType", GUIPanelType, panels,
                            kMultiParameterPanels, false);
  if (Mode == kModeBanks || Mode == kModeMeter) {
    detail::StoreInteger(context, ZString("BankCount"), BankCount, 4);
    // A document's count outside 1..128 would index past the links' bank slots.
    SetBankCount(BankCount);
    ResizeBankNames();
    StoreMultiParameterFlag(context, "CyclicMode", CyclicMode, false);
    for (int32_t k = 0; k < BankCount; ++k) {
      const auto slot = static_cast<size_t>(k);
      const ZString name = IndexedKey("BankName", k);
      const ZString check = IndexedKey("BankNameCheck", k);
      StoreMultiParameterText(context, name, BankName[slot], false);
      StoreMultiParameterText(context, check, BankNameCheck[slot], false);
    }
  } else if (!storing) {
    ResetBanks();
  }
  bool ranges = IsRangeParametersEnabled();
  StoreMultiParameterFlag(context, "ParameterRangesEnabled", ranges, true);
  if (!storing && ranges && !context.item->HasSubItem(ZString("Parameter"))) ranges = false;
  SetRangeParametersEnabled(ranges);
  // A loaded mode may ask for passes that the parts at rest did not.
  if (!storing) owner_.NoteMultiParameterChange();
}
