#include "widgets/editors/ZColorEditor.h"

#include "core/ZEvent.h"
#include "core/ZSharedRandom.h"
#include "draw/ZBitmap.h"
#include "draw/ZColor.h"
#include "gui/ZLabel.h"
#include "gui/ZStyle.h"
#include "gui/ZToolButton.h"
#include "gui/layouts/ZGridLayout.h"
#include "gui/layouts/ZLineLayout.h"
#include "gui/layouts/ZOccupyBorderLayout.h"
#include "io/ZXMLItem.h"
#include "widgets/controls/ZColorBox.h"
#include "widgets/controls/ZEdit.h"
#include "widgets/controls/ZTracker.h"
#include "widgets/editors/ZColorButton.h"
#include "widgets/editors/ZColorField.h"
#include "widgets/presets/ZPresetBar.h"

namespace {

constexpr int32_t kColorEditorCaptionFlags = 24;
constexpr const char* kChannelNames[ZColorEditor::kChannelCount] = {"Red", "Green", "Blue", "Alpha",
                                                                    "Hue", "Saturation", "Value"};

const ZXMLKey& PresetValueKey() {
  static const ZXMLKey key("value");
  return key;
}
const ZXMLKey& EditorColorKey() {
  static const ZXMLKey key("color");
  return key;
}

ZCaptionRef EditorText(const char* text) { return ZCaptionRef::FromText(text, kColorEditorCaptionFlags); }

ZString Named(const char* name, const char* suffix) {
  ZString text = ZString::FromCString(name);
  text.Append(ZString::FromCString(suffix));
  return text;
}

uint32_t PaletteColor(uint8_t h, uint8_t s, uint8_t v) noexcept {
  uint32_t color = 0xFF000000u;
  ZColor::FromHSV(color, h, s, v);
  return color;
}

}  // namespace

ZColorEditor::ZColorEditor(ZControl* parent, const ZString& id, const ZColorRef& color)
    : ZPanel(parent, id, true), randomState_(ZSharedRandom::GetState()) {
  for (auto& channel : channels_)
    channel = std::make_unique<ZIntValue>(ZValueRef<int32_t>::Own(0), 0, 1);
  color_.Assign(color);
  SetFlag(ZControlFlag::TabStop, false);
  SetFlag(ZControlFlag::SaveSubControlState, false);
  titleOptions &= static_cast<uint8_t>(~kShowHelp);

  AddRandomButton("Random", "Random",
                  "<name><img icon=randomize> Random</name> button generates a random color, it "
                  "does not change the alpha channel.",
                  &ZColorEditor::OnRandom);
  AddRandomButton("RandomizeWithAlpha", "Random with alpha",
                  "<name><img icon=randomize> Random</name> button generates a random color, it "
                  "modifies alpha channel as well as all color components.",
                  &ZColorEditor::OnRandomWithAlpha);
  presets_.SetFolder(this, ZString(kPresetFolder), this, ZString());
  ZPresetBar::CreatePresetButtons(presets_, *this, 1, false, true, true);
  ZPresetBar::CreateCopyPasteButtons(presets_, *this);

  auto* greys = new ZSideLayout(*this, ZSideLayout::kTop);  // in layouts
  for (int32_t i = 0; i < kGreyCount; ++i)
    greys->Attach(AddSwatch(0xFF000000u | uint32_t(i * 255 / 8) * 0x010101u));

  auto* palette = new ZGridLayout(*this, kPaletteColumns);
  for (int32_t p = 4; p >= 1; --p) {
    const auto v = static_cast<uint8_t>(p * 255 / 4);
    for (int32_t n = 2; n >= 1; --n) {
      const auto s = static_cast<uint8_t>(n * 255 >> 1);
      for (int32_t j = 0; j < 10; ++j) palette->Attach(AddSwatch(PaletteColor(static_cast<uint8_t>(j * 255 / 10), s, v)));
      if (n == 2) {
        auto* spacer = new ZControl(this, ZString());
        spacer->controlType = kEmpty;
        spacer->minClientSize = {20, 1};
        spacer->layoutRatio = {0, 0};
        palette->Attach(*spacer);
      }
    }
  }

  new ZOccupyBorderLayout(*this, 0, 10, 0, 0);
  field_ = new ZColorField(this, ZString("field"));
  field_->changeEvents[0].AddListener(this, &ZColorEditor::OnFieldChanged);
  (new ZSideLayout(*this, ZSideLayout::kLeft))->Attach(*field_);

  BuildChannelRows();
  hex_ = new ZEdit(this, ZString("hex"), ZString(), false);
  AddLabel(*this, EditorText("Hex"), *hex_);
  hex_->changeEvents[0].AddListener(this, &ZColorEditor::OnHexChanged);

  new ZOccupyBorderLayout(*this, 10, 10, 10, 10);
  auto* boxes = new ZStackLayout(*this, 0);
  for (ZColorBox** box : {&box_, &previous_}) {
    *box = new ZColorBox(this, ZString::FromCString(box == &box_ ? "ColorBox" : "ColorBoxPrevious"));
    (*box)->explicitColor = color_.Get();
    (*box)->layoutBorder = {0, 0};
    boxes->Attach(**box);
  }
  previous_->clickable = true;
  previous_->clickEvents[0].AddListener(this, &ZColorEditor::OnPreviousClicked);
}

ZColorEditor::~ZColorEditor() = default;

void ZColorEditor::AddRandomButton(const char* name, const char* caption, const char* help,
                                   void (ZColorEditor::*handler)(ZToolButtonPayload*)) {
  auto button = std::make_unique<ZToolButton>(ZString::FromCString(name), EditorText(caption), false, nullptr);
  button->helpText = ZString::FromCString(help);
  button->options2 |= ZToolButton::kSpacerFollows;
  button->order = 0;
  button->clickEvent.AddListener(this, handler);
  AddSubObject(std::move(button));
}

ZColorButton& ZColorEditor::AddSwatch(uint32_t color) {
  auto* swatch = new ZColorButton(this, ZString(), ZColorRef::Of(color));
  swatch->minClientSize.y = kSwatchHeight;
  swatch->clickEvent.AddListener(this, &ZColorEditor::OnSwatchClicked);
  swatches_.push_back(swatch);
  return *swatch;
}

void ZColorEditor::BuildChannelRows() {
  auto* grid = new ZGridLayout(*this, 2);
  for (int32_t c = 0; c < kChannelCount; ++c) {
    const char* name = kChannelNames[c];
    if (c >= kHue) {
      const int32_t tag = c - kHue;
      auto* box = new ZCheckBox(this, Named(name, "label"), EditorText(name),
                                ZCheckStateRef::Of(tag == field_->mode ? 1 : 0));
      box->radioButton = true;
      modeGroup_.AddMember(*box);
      box->layoutRatio.x = 0;
      box->changeEvents[0].AddListener(this, &ZColorEditor::OnFieldModeChanged);
      modeBoxes_[size_t(tag)] = box;
      grid->Attach(*box);
    } else {
      grid->Attach(*new ZLabel(this, Named(name, "label"), EditorText(name)));
    }
    ZIntValue& value = *channels_[size_t(c)];
    value.SetRange(0, 255);
    value.SetIncrements(1, 10);
    value.SetDefault(128);
    value.Set(255);
    auto* tracker = new ZTracker(this, ZString::FromCString(name), &value, false);
    tracker->minClientSize.x = 64;
    tracker->SetFlag(ZControlFlag::UseParentHelp, true);
    tracker->changeEvents[0].AddListener(
        this, c >= kHue ? &ZColorEditor::OnHSVChanged : &ZColorEditor::OnRGBAChanged);
    grid->Attach(*tracker);
    trackers_.push_back(tracker);
  }
}

int32_t ZColorEditor::GetChannel(Channel channel) const noexcept { return channels_[size_t(channel)]->Get(); }

void ZColorEditor::SetChannel(Channel channel, int32_t value) noexcept {
  ZIntValue& v = *channels_[size_t(channel)];
  if (v.Get() != value) v.Set(value);
}

uint32_t ZColorEditor::GetChannelColor() const noexcept {
  const auto byte = [this](Channel c) { return uint32_t(GetChannel(c)) & 0xFFu; };
  return byte(kAlpha) << 24 | byte(kRed) << 16 | byte(kGreen) << 8 | byte(kBlue);
}

int32_t ZColorEditor::SelectedMode() const noexcept {
  for (size_t i = 0; i < modeBoxes_.size(); ++i)
    if (modeGroup_.selected == modeBoxes_[i]) return static_cast<int32_t>(i);
  return ZColorField::kHue;
}

void ZColorEditor::SetColor(const ZColorRef& color, bool updateField, bool setPrevious) {
  color_.Assign(color);
  const uint32_t c = color_.Get();
  SetChannel(kRed, int32_t(c >> 16 & 0xFF));
  SetChannel(kGreen, int32_t(c >> 8 & 0xFF));
  SetChannel(kBlue, int32_t(c & 0xFF));
  SetChannel(kAlpha, int32_t(c >> 24));
  uint8_t h = 0, s = 0, v = 0;
  ZColor::ToHSV(c, h, s, v);
  SetChannel(kValue, v);
  if (v != 0) SetChannel(kSaturation, s);
  if (s != 0) SetChannel(kHue, h);
  for (ZTracker* tracker : trackers_) tracker->RefreshValue();
  if (updateField) {
    field_->hue = static_cast<uint8_t>(GetChannel(kHue));
    field_->saturation = static_cast<uint8_t>(GetChannel(kSaturation));
    field_->value = v;
    if (v != 0) field_->saturation = s;
    if (s != 0) field_->hue = h;
    field_->RebuildStrip();
    field_->RebuildSquare();
    field_->Invalidate();
  }
  hex_->SetText(ZColor::ToHexString(c));
  box_->explicitColor = c;
  box_->Invalidate();
  if (setPrevious) {
    previous_->explicitColor = c;
    previous_->Invalidate();
  }
  Invalidate();
}

void ZColorEditor::PostChange() {
  changeEvents[0].Post(&ZEventQueue::Global(), ZControlEventPayload{nullptr, this, nullptr});
}

void ZColorEditor::ApplyUserColor(uint32_t color, bool updateField) {
  SetColor(ZColorRef::Of(color), updateField, false);
  PostChange();
}

uint8_t ZColorEditor::DrawByte() noexcept {
  randomState_ = ZSharedRandom::Next(randomState_);
  return static_cast<uint8_t>(randomState_ >> 16);
}

void ZColorEditor::OnRandom(ZToolButtonPayload*) {
  DrawByte();  // the alpha draw: the current alpha stays
  const uint32_t b = DrawByte(), g = DrawByte(), r = DrawByte();
  ApplyUserColor(uint32_t(GetChannel(kAlpha)) << 24 | r << 16 | g << 8 | b, true);
}

void ZColorEditor::OnRandomWithAlpha(ZToolButtonPayload*) {
  const uint32_t a = DrawByte(), b = DrawByte(), g = DrawByte(), r = DrawByte();
  ApplyUserColor(a << 24 | r << 16 | g << 8 | b, true);
}

void ZColorEditor::OnSwatchClicked(ZClickEventPayload* payload) {
  if (auto* swatch = dynamic_cast<ZColorButton*>(payload->control))
    ApplyUserColor(swatch->GetColorValue(), true);
}

void ZColorEditor::OnRGBAChanged(ZControlEventPayload*) { ApplyUserColor(GetChannelColor(), true); }

void ZColorEditor::OnHSVChanged(ZControlEventPayload*) {
  uint32_t color = color_.Get();
  ZColor::FromHSV(color, static_cast<uint8_t>(GetChannel(kHue)), static_cast<uint8_t>(GetChannel(kSaturation)),
                  static_cast<uint8_t>(GetChannel(kValue)));
  ApplyUserColor(color, true);
}

void ZColorEditor::OnFieldChanged(ZControlEventPayload*) {
  SetChannel(kHue, field_->hue);
  SetChannel(kSaturation, field_->saturation);
  SetChannel(kValue, field_->value);
  uint32_t color = uint32_t(GetChannel(kAlpha)) << 24;
  ZColor::FromHSV(color, field_->hue, field_->saturation, field_->value);
  ApplyUserColor(color, false);
}

void ZColorEditor::OnHexChanged(ZControlEventPayload*) {
  ApplyUserColor(ZColor::FromHexString(hex_->GetText()), true);
}

void ZColorEditor::OnPreviousClicked(ZClickEventPayload*) { ApplyUserColor(previous_->explicitColor, true); }

void ZColorEditor::OnFieldModeChanged(ZControlEventPayload*) {
  field_->mode = SelectedMode();
  field_->RebuildStrip();
  field_->RebuildSquare();
  field_->Invalidate();
}

uint32_t ZColorEditor::ReadPresetColor(const ZXMLItem& node) {
  return ZColor::FromHexString(node.GetAttributeText(PresetValueKey(), ZString()));
}

bool ZColorEditor::GetPresetCaption(ZXMLItem& node, ZCaptionRef& caption) const {
  ZStyle* style = GetPaintStyle();
  const ZSize size{style != nullptr ? style->ScaleX(kCaptionWidth) : kCaptionWidth,
                   style != nullptr ? style->ScaleY(kCaptionHeight) : kCaptionHeight};
  auto bitmap = std::make_shared<ZBitmap>(size);
  bitmap->Fill(ReadPresetColor(node));
  ZCaption& shown = caption.Modify();
  shown.Text = ZString();
  shown.ContentFlags = static_cast<uint16_t>(shown.ContentFlags & ~ZCaption::kHasText);
  shown.SetBitmap(bitmap.get());
  shown.SetOwnedImage(std::move(bitmap));
  return true;
}

bool ZColorEditor::Store(ZXMLItem& node) {
  node.SetAttribute(PresetValueKey(), ZVariant(ZColor::ToHexString(color_.Get())));
  return true;
}

bool ZColorEditor::LoadState(ZXMLItem& node) {
  SetColor(ZColorRef::Of(ReadPresetColor(node)), true, false);
  return true;
}

void ZColorEditor::LoadFromDescription(ZXMLItem& node) {
  ZPanel::LoadFromDescription(node);
  if (node.HasAttribute(EditorColorKey()))
    SetColor(ZColorRef::Of(ZColor::FromHexString(node.GetAttributeText(EditorColorKey(), ZString()))), true, true);
}

ZPoint ZColorEditor::GetMinimalClientSize() {
  ZStyle* style = GetPaintStyle();
  return style != nullptr ? ZPoint{style->ScaleX(kMinimalSize), style->ScaleY(kMinimalSize)}
                          : ZPoint{kMinimalSize, kMinimalSize};
}

bool ZColorEditor::StoreControlState(ZXMLItem& node) {
  ZPanel::StoreControlState(node);
  node.SetAttribute(EditorColorKey(), ZVariant(ZColor::ToHexString(GetChannelColor())));
  return true;
}

void ZColorEditor::LoadControlState(ZXMLItem& node) {
  ZPanel::LoadControlState(node);
  if (!HasFlag(ZControlFlag::SaveSubControlState)) return;
  const ZString text = node.GetAttributeText(EditorColorKey(), ZColor::ToHexString(color_.Get()));
  SetColor(ZColorRef::Of(ZColor::FromHexString(text)), true, true);
  OnFieldModeChanged(nullptr);
}
