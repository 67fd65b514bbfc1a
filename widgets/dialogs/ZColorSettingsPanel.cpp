#include "widgets/dialogs/ZColorSettingsPanel.h"

#include <algorithm>
#include <cmath>

#include "draw/ZColor.h"
#include "gui/ZButtonBase.h"
#include "gui/ZStyle.h"
#include "gui/ZStyleSettingsKeys.h"
#include "gui/ZToolButton.h"
#include "gui/layouts/ZGridLayout.h"
#include "gui/layouts/ZLineLayout.h"
#include "widgets/controls/ZPanel.h"
#include "widgets/editors/ZColorButton.h"
#include "widgets/editors/ZSelector.h"
#include "widgets/presets/ZPresetBar.h"

namespace {

namespace PanelKeys = ZStyleSettingsKeys;

constexpr int32_t kPanelFlags = 24;
constexpr int32_t kPanelCaptionType = 2;
constexpr int32_t kStyleListFont = 5;
constexpr int32_t kColorButtonHeight = 32;
constexpr const char* kSizeNames[ZColorSettingsPanel::kSizeCount] = {
    "60%", "80%", "90%", "100%", "120%", "140%", "160%", "180%", "200%", "250%", "300%"};
constexpr const char* kColorLabels[5] = {"Background", "Title & border", "Text & shapes", "Highlights",
                                         "Inactive window overlay"};

constexpr const char kColorPanelHelp[] =
    "<name>Color settings panel</name> contains additional visual settings for the selected "
    "style, mainly colors. The presets are the color schemes (palettes) of the style, which can "
    "be organized in folders, exported and imported. The first 8 schemes of the root folder "
    "(counted across, then down) are special: when the default style is used, the scheme is "
    "chosen among them by the category of the product. The conventions are: Blue - dynamics; "
    "Green - equalization, filtering; Brown - reverb, delay; Grey/blue - modulation; Red - "
    "limiting, saturation, distortion; Cyan/yellow - stereo; Purple/pink - time, pitch, unison; "
    "Grey - utilities, tools. For some styles the distinguishing color is the Background color, "
    "for others the Highlights color, for others both.";

ZCaptionRef PanelText(const char* text) { return ZCaptionRef::FromText(text, kPanelFlags); }

ZString Numbered(const char* prefix, int32_t i) {
  ZString text = ZString::FromCString(prefix);
  text.Append(ZString::FromInteger(i, 10, 0, u' '));
  return text;
}

}  // namespace

ZColorSettingsPanel::ZColorSettingsPanel(ZControl& parent, ZStyle& style)
    : ZBaseStyleConfiguration(parent, style) {
  size_ = std::make_unique<ZChoiceValue>(ZValueRef<int32_t>::Own(kDefaultSizeItem), kSizeCount, kSizeNames);
  size_->SetDefaultIndex(kDefaultSizeItem);
  auto* bottom = new ZSideLayout(*this, ZSideLayout::kBottom);  // in layouts
  auto* row = new ZStackLayout(*this, 0);
  GetStyle()->ListStyleFiles(styleNames_);
  BuildStyleList(*row);
  BuildSizePanel(*row);
  BuildColorPanel(*row);

  auto* ok = new ZButton(this, ZString("ok"), ZButton::kOk);  // children: the window owns them
  ok->SetCaption(PanelText("Ok"));
  ok->SetHelpText(ZString("<name><img icon=ok> Ok</name> button accepts the settings and closes the window."));
  ok->minClientSize.y = ZButton::kDialogButtonHeight;
  bottom->Attach(*ok);
  auto* cancel = new ZButton(this, ZString("cancel"), PanelText("Cancel"),
                             ZClickHandler(static_cast<ZBaseStyleConfiguration*>(this), &ZBaseStyleConfiguration::OnCancel));
  cancel->SetHelpText(ZString("<name><img icon=cancel> Cancel</name> button cancels any changes."));
  cancel->minClientSize.y = ZButton::kDialogButtonHeight;
  bottom->Attach(*cancel);

  GetPresets().SelectStyle(SelectedStyleName());
}

ZColorSettingsPanel::~ZColorSettingsPanel() = default;

int32_t ZColorSettingsPanel::SizeItemFor(double resize) {
  const double p = std::nearbyint(resize * 100.0);
  for (int32_t i = 0; i < kSizeCount; ++i)
    if (p < kSizePercents[size_t(i)] + 1) return i;
  // Beyond the largest item the nearest one, so that the next change keeps the user's size
  // as close as the list allows.
  return std::isnan(p) ? kDefaultSizeItem : kSizeCount - 1;
}

int32_t ZColorSettingsPanel::StyleColumnsFor(int32_t styleCount) {
  int32_t root = 0;
  while ((root + 1) * (root + 1) <= styleCount) ++root;
  return std::clamp(root, 1, kMaxStyleColumns);
}

ZString ZColorSettingsPanel::SelectedStyleName() const {
  const int32_t index = styleList_->GetSelection();
  return index >= 0 && index < static_cast<int32_t>(styleNames_.size()) ? styleNames_[size_t(index)] : ZString();
}

void ZColorSettingsPanel::BuildStyleList(ZLayout& row) {
  styleList_ = new ZSelector(this, ZString("Styles"), nullptr, false, false);
  for (const ZString& name : styleNames_) styleList_->AddItem(ZCaptionRef::FromString(name, kPanelFlags));
  styleList_->SetFontIndex(kStyleListFont);
  styleList_->grid = true;
  styleList_->columns = StyleColumnsFor(static_cast<int32_t>(styleNames_.size()));
  styleList_->minClientSize = {300, 200};
  const ZString& current = GetStyle()->name;
  for (size_t i = 0; i < styleNames_.size(); ++i) {
    if (ZString::CompareNoCase(styleNames_[i].Ref(), current.Ref()) == 0) {
      styleList_->SetSelection(static_cast<int32_t>(i), false);
      break;
    }
  }
  row.Attach(*styleList_);
  styleList_->changeEvents[0].AddListener(this, &ZColorSettingsPanel::OnStyleChosen);
}

void ZColorSettingsPanel::BuildSizePanel(ZLayout& row) {
  auto* panel = new ZPanel(this, ZString("size"), true);
  panel->SetCaption(ZString("Size"), kPanelCaptionType);
  new ZGridLayout(*panel, 2);  // in the panel's layouts
  size_->SetIndex(SizeItemFor(GetStyle()->Scale()));
  sizeSelector_ = new ZSelector(panel, ZString("Resize"), size_.get(), false);
  AddLabel(*panel, PanelText("Resize"), *sizeSelector_);
  sizeSelector_->changeEvents[0].AddListener(this, &ZColorSettingsPanel::OnSettingChanged);
  row.Attach(*panel);
}

void ZColorSettingsPanel::BuildColorPanel(ZLayout& row) {
  colorPanel_ = new ZPanel(this, ZString("colors"), true);
  colorPanel_->SetCaption(ZString("Color settings"), kPanelCaptionType);
  colorPanel_->SetHelpText(ZString::FromCString(kColorPanelHelp));
  ZPresetBar::CreatePresetButtons(GetPresets(), *colorPanel_, 1, false, true, true);
  TakeStyleColors();
  new ZGridLayout(*colorPanel_, 4);  // in the panel's layouts
  for (int32_t i = 0; i < 5; ++i) {
    auto* button = new ZColorSelectButton(colorPanel_, Numbered("maincoloreditor", i),
                                          ZColorRef::Bind(mainColors_[size_t(i)]));
    AddLabel(*colorPanel_, PanelText(kColorLabels[i]), *button);
    button->SetHelpText(ZString("<name>Color</name> button shows a color editor to configure particular color."));
    button->minClientSize.y = kColorButtonHeight;
    button->SetFlag(ZControlFlag::EnableSaveState, false);
    button->changeEvents[0].AddListener(this, &ZColorSettingsPanel::OnSettingChanged);
    colorButtons_[size_t(i)] = button;
  }
  struct Toggle {
    const char* name;
    const char* caption;
    const char* help;
    bool* state;
  } toggles[] = {
      {"InvertColors", "Invert",
       "<name>Invert</name> button toggles between the normal and inverted state, where bright "
       "colors become dark and vice versa.",
       &invertColors_},
      {"EnableUpperCase", "Upper-case",
       "<name>Upper-case</name> button enables the upper-case transformation, which makes most "
       "labels displayed in upper-case.",
       &enableUpperCase_},
  };
  for (const Toggle& t : toggles) {
    auto button = std::make_unique<ZToolButton>(ZString::FromCString(t.name), PanelText(t.caption), true, t.state);
    button->helpText = ZString::FromCString(t.help);
    button->clickEvent.AddListener(this, &ZColorSettingsPanel::OnToggle);
    colorPanel_->AddSubObject(std::move(button));
  }
  row.Attach(*colorPanel_);
}

void ZColorSettingsPanel::TakeStyleColors() {
  const ZStyle& style = *GetStyle();
  mainColors_ = style.StoredMainColors();
  invertColors_ = style.InvertColors();
  enableUpperCase_ = style.EnableUpperCase();
  for (ZColorSelectButton* button : colorButtons_)
    if (button != nullptr) button->Invalidate();
  if (colorPanel_ != nullptr) colorPanel_->Invalidate();
}

void ZColorSettingsPanel::ApplyChanges(bool setDefaultColors, bool presetLoaded) {
  ZXMLItem settings(ZString("StyleConfiguration"));
  GetStyle()->StoreSettings(settings);
  if (!presetLoaded) {
    settings.SetAttribute(PanelKeys::kStyle, ZVariant(SelectedStyleName()));
    for (int32_t i = 0; i < 5; ++i) {
      // A new style takes its own default colours: the old style's must not follow it.
      if (setDefaultColors)
        settings.RemoveAttribute(PanelKeys::MainColor(i));
      else
        settings.SetAttribute(PanelKeys::MainColor(i), ZVariant(ZColor::ToHexString(mainColors_[size_t(i)])));
    }
    const int32_t item = std::clamp(size_->GetIndex(), 0, kSizeCount - 1);
    settings.SetAttribute(PanelKeys::kResize, ZVariant(kSizePercents[size_t(item)] * 0.01));
    settings.SetAttribute(PanelKeys::kInvertColors, ZVariant(int8_t(invertColors_ ? 1 : 0)));
    settings.SetAttribute(PanelKeys::kEnableUpperCase, ZVariant(int8_t(enableUpperCase_ ? 1 : 0)));
    if (setDefaultColors) settings.SetAttribute(PanelKeys::kSetDefaultColors, ZVariant(int8_t{1}));
  }
  MakeStyleUnique();
  GetStyle()->ApplySettings(settings);
  ApplyStyle(false);
  if (setDefaultColors || presetLoaded) TakeStyleColors();
  GetPresets().SelectStyle(SelectedStyleName());
}

void ZColorSettingsPanel::OnStyleChosen(ZControlEventPayload*) { ApplyChanges(true, false); }

void ZColorSettingsPanel::OnSettingChanged(ZControlEventPayload*) { ApplyChanges(false, false); }

void ZColorSettingsPanel::OnToggle(ZToolButtonPayload*) { ApplyChanges(false, false); }
