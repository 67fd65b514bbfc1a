#include "widgets/editors/ZColorEditor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/ZSharedRandom.h"
#include "draw/ZColor.h"
#include "io/ZXMLItem.h"
#include "tests/gui/ZControlsFixture.h"
#include "widgets/controls/ZColorBox.h"
#include "widgets/controls/ZEdit.h"
#include "widgets/editors/ZColorButton.h"
#include "widgets/editors/ZColorField.h"

namespace {

class ZColorEditorTest : public ZControlsFixture {
 protected:
  void SetUp() override {
    ZControlsFixture::SetUp();
    editor = new ZColorEditor(root.get(), ZString("editor"));  // a child: the root owns it
    editor->changeEvents[0].AddListener(&log, &ZEventLog::OnChange);
  }
  size_t Changes() { return log.Take().size(); }
  uint8_t Channel(ZColorEditor::Channel c) const { return static_cast<uint8_t>(editor->GetChannel(c)); }
  ZInputEvent Drag(int32_t type, ZPoint point) { return Event(type, point, ZInputEvent::kLeftButton); }

  ZColorEditor* editor = nullptr;
  ZEventLog log{fake};
};

TEST_F(ZColorEditorTest, TheTitleCarriesTheRandomButtonsThenThePresetBarAndTheClipboardPair) {
  std::vector<std::string> names;
  for (const auto& button : editor->subObjects) names.push_back(button->name.ToUtf8());
  for (const char* name : {"RandomizeWithAlpha", "Presets", "Previous", "Next", "Copy", "Paste"})
    EXPECT_EQ(std::count(names.begin(), names.end(), name), 1) << name;
  EXPECT_EQ(std::count(names.begin(), names.end(), "Random"), 2) << "a random colour and a random preset";
}

TEST_F(ZColorEditorTest, HexTextReadsItsLeadingDigitsAndAlwaysShowsEightUpperCaseOnes) {
  struct Case {
    const char* text;
    uint32_t color;
  } cases[] = {
      {"FF000080", 0x80FF0000u}, {"ff0000", 0xFFFF0000u}, {"FF00008", 0xFFF00008u},
      {"12zz5678", 0x12000000u}, {"", 0xFF000000u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    editor->Hex().SetText(ZString::FromUtf8(c.text));
    editor->OnHexChanged(nullptr);
    EXPECT_EQ(editor->GetColor(), c.color);
    EXPECT_EQ(editor->GetChannelColor(), c.color);
    EXPECT_EQ(editor->Hex().GetText(), ZColor::ToHexString(c.color));
  }
  editor->SetColor(ZColorRef::Of(0xFFFF8000u), true, false);
  EXPECT_EQ(editor->Hex().GetText().ToUtf8(), "FF8000FF");
  EXPECT_EQ(editor->ColorBox().explicitColor, 0xFFFF8000u);
}

TEST_F(ZColorEditorTest, GreysKeepTheHueAndBlackKeepsHueAndSaturationInTheTrackersAndTheField) {
  editor->SetColor(ZColorRef::Of(0xFF2060C0u), true, false);
  uint8_t h = 0, s = 0, v = 0;
  ZColor::ToHSV(0xFF2060C0u, h, s, v);
  ASSERT_NE(s, 0);
  struct Case {
    uint32_t color;
    uint8_t saturation;
    uint8_t value;
  } cases[] = {{0xFF808080u, 0, 0x80}, {0xFF000000u, 0, 0}};
  for (const Case& c : cases) {
    editor->SetColor(ZColorRef::Of(0xFF2060C0u), true, false);
    editor->SetColor(ZColorRef::Of(c.color), true, false);
    const uint8_t keptSaturation = c.value == 0 ? s : c.saturation;
    EXPECT_EQ(Channel(ZColorEditor::kHue), h) << std::hex << c.color;
    EXPECT_EQ(Channel(ZColorEditor::kSaturation), keptSaturation);
    EXPECT_EQ(Channel(ZColorEditor::kValue), c.value);
    EXPECT_EQ(editor->Field().hue, h);
    EXPECT_EQ(editor->Field().saturation, keptSaturation);
    EXPECT_EQ(editor->Field().value, c.value);
  }
}

TEST_F(ZColorEditorTest, TheFieldEditsTheSquareUpToColumn263AndTheStripBeyondClampingRows) {
  ZColorField& field = editor->Field();
  Place(field, {0, 0}, {ZColorField::kWidth, ZColorField::kSquareSize});
  struct Case {
    ZPoint point;
    uint8_t hue, saturation, value;
  } cases[] = {
      // Mode hue: the square is saturation across, value up; the strip is the hue.
      {{263, 10}, 0, 255, 245},
      {{264, 10}, 245, 255, 245},
      {{300, -40}, 255, 255, 245},
      {{300, 400}, 0, 255, 245},
      {{-5, 400}, 0, 0, 0},
      {{17, -1}, 0, 17, 255},
  };
  field.hue = field.saturation = field.value = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y);
    ZInputEvent press = Drag(ZInputEvent::kLeftDown, c.point);
    EXPECT_EQ(field.OnEvent(press), 1);
    EXPECT_EQ(field.hue, c.hue);
    EXPECT_EQ(field.saturation, c.saturation);
    EXPECT_EQ(field.value, c.value);
  }
  // A move without the left button changes nothing.
  ZInputEvent hover = Event(ZInputEvent::kMouseMove, {10, 10});
  field.OnEvent(hover);
  EXPECT_EQ(field.saturation, 17);
}

TEST_F(ZColorEditorTest, TheSquareAndStripHoldTheModesChannels) {
  ZColorField& field = editor->Field();
  field.hue = 40;
  field.saturation = 200;
  field.value = 100;
  const auto hsv = [](uint8_t h, uint8_t s, uint8_t v) {
    uint32_t c = 0xFF000000u;
    ZColor::FromHSV(c, h, s, v);
    return c;
  };
  const auto square = [&](int32_t x, int32_t y) { return field.Square().Pixels()[x + y * 256]; };
  const auto strip = [&](int32_t x, int32_t y) { return field.Strip().Pixels()[x + y * 24]; };
  for (int32_t mode : {0, 1, 2}) {
    field.mode = mode;
    field.RebuildSquare();
    field.RebuildStrip();
    const uint32_t expectedSquare = mode == 0 ? hsv(40, 7, 255 - 9) : mode == 1 ? hsv(7, 200, 255 - 9) : hsv(7, 255 - 9, 100);
    const uint32_t expectedStrip = mode == 0 ? hsv(255 - 3, 255, 255) : mode == 1 ? hsv(40, 255 - 3, 100) : hsv(40, 200, 255 - 3);
    EXPECT_EQ(square(7, 9), expectedSquare) << mode;
    EXPECT_EQ(strip(0, 3), expectedStrip) << mode;
    EXPECT_EQ(strip(23, 3), expectedStrip) << mode;
  }
}

TEST_F(ZColorEditorTest, AFieldDragToZeroSaturationKeepsTheFieldsHue) {
  editor->SetColor(ZColorRef::Of(0xFF2080F0u), true, false);
  ZColorField& field = editor->Field();
  field.mode = ZColorField::kSaturation;
  Place(field, {0, 0}, {ZColorField::kWidth, ZColorField::kSquareSize});
  const uint8_t hue = field.hue;
  ZInputEvent press = Drag(ZInputEvent::kLeftDown, {300, 255});  // strip bottom: saturation 0
  field.OnEvent(press);
  ZEventQueue::Global().ExecutePendingEvents();  // the field's change reaches the editor
  EXPECT_EQ(field.saturation, 0);
  EXPECT_EQ(field.hue, hue);
  EXPECT_EQ(Channel(ZColorEditor::kHue), hue);
  EXPECT_EQ(editor->GetColor() & 0x00FFFFFFu, ((editor->GetColor() >> 16) & 0xFF) * 0x010101u);
  EXPECT_EQ(Changes(), 1u);
}

TEST_F(ZColorEditorTest, UserEditsPostTheChangeEventAndSetColorDoesNot) {
  editor->SetColor(ZColorRef::Of(0x80102030u), true, true);
  EXPECT_EQ(Changes(), 0u);
  editor->Swatches().back()->Click({});
  ZEventQueue::Global().ExecutePendingEvents();
  uint32_t lastSwatch = 0xFF000000u;
  ZColor::FromHSV(lastSwatch, 229, 127, 63);
  EXPECT_EQ(editor->GetColor(), lastSwatch);
  EXPECT_GE(Changes(), 1u);
  editor->OnPreviousClicked(nullptr);
  EXPECT_EQ(editor->GetColor(), 0x80102030u);
  editor->ChannelValue(ZColorEditor::kRed).Set(0xFF);
  editor->OnRGBAChanged(nullptr);
  EXPECT_EQ(editor->GetColor(), 0x80FF2030u);
  EXPECT_EQ(Changes(), 2u);
  editor->ModeBox(2).Toggle();
  ZEventQueue::Global().ExecutePendingEvents();
  EXPECT_EQ(editor->Field().mode, ZColorField::kValue);
  EXPECT_EQ(Changes(), 0u);
}

TEST_F(ZColorEditorTest, TheSwatchesAreNineGreysAndFortyPaletteColours) {
  const auto& swatches = editor->Swatches();
  ASSERT_EQ(swatches.size(), 9u + 80u);
  EXPECT_EQ(swatches.front()->GetColorValue(), 0xFF000000u);
  EXPECT_EQ(swatches[4]->GetColorValue(), 0xFF7F7F7Fu);
  EXPECT_EQ(swatches[8]->GetColorValue(), 0xFFFFFFFFu);
  uint32_t first = 0xFF000000u;
  ZColor::FromHSV(first, 0, 255, 255);
  EXPECT_EQ(swatches[9]->GetColorValue(), first);
  EXPECT_EQ(swatches[9]->minClientSize.y, 32);
}

TEST_F(ZColorEditorTest, RandomDrawsFourBytesOfItsOwnGeneratorAndLeavesTheSharedOneAlone) {
  editor->SetColor(ZColorRef::Of(0x5A000000u), true, false);
  const uint64_t shared = ZSharedRandom::GetState();
  const uint64_t seed = 0x123456789ABCull;
  uint64_t s = seed;
  uint8_t bytes[4];
  for (uint8_t& b : bytes) {
    s = ZSharedRandom::Next(s);
    b = static_cast<uint8_t>(s >> 16);
  }
  const uint32_t drawn = uint32_t(bytes[3]) << 16 | uint32_t(bytes[2]) << 8 | bytes[1];
  editor->SeedRandom(seed);
  editor->OnRandom(nullptr);
  EXPECT_EQ(editor->GetColor(), 0x5A000000u | drawn);
  EXPECT_EQ(editor->RandomState(), s);
  editor->SeedRandom(seed);
  editor->OnRandomWithAlpha(nullptr);
  EXPECT_EQ(editor->GetColor(), uint32_t(bytes[0]) << 24 | drawn);
  EXPECT_EQ(editor->RandomState(), s);
  EXPECT_EQ(ZSharedRandom::GetState(), shared);
  EXPECT_EQ(Changes(), 2u);
}

TEST_F(ZColorEditorTest, PresetsStoreTheHexValueAndAMissingOneIsOpaqueBlack) {
  editor->SetColor(ZColorRef::Of(0x80FF0000u), true, true);
  ZXMLItem node(ZString("preset"));
  EXPECT_TRUE(editor->Store(node));
  EXPECT_EQ(node.GetAttributeText(ZXMLKey("value"), ZString()).ToUtf8(), "FF000080");
  ZXMLItem empty(ZString("preset"));
  EXPECT_TRUE(editor->LoadState(empty));
  EXPECT_EQ(editor->GetColor(), 0xFF000000u);
  EXPECT_EQ(editor->PreviousBox().explicitColor, 0x80FF0000u);
  EXPECT_TRUE(editor->LoadState(node));
  EXPECT_EQ(editor->GetColor(), 0x80FF0000u);
  EXPECT_EQ(Changes(), 0u);

  ZCaptionRef caption = ZCaptionRef::FromText("shared", 24);
  const ZCaptionRef other = caption;
  EXPECT_TRUE(editor->GetPresetCaption(empty, caption));
  EXPECT_FALSE(caption.SameAs(other));
  EXPECT_TRUE(caption.GetText().IsEmpty());
  EXPECT_EQ(other.GetText().ToUtf8(), "shared");
  const auto* swatch = static_cast<const ZBitmap*>(caption.Get().Image);
  ASSERT_NE(swatch, nullptr);
  ASSERT_EQ(swatch->Width(), 48);
  ASSERT_EQ(swatch->Height(), 24);
  for (int32_t i = 0; i < 48 * 24; ++i) ASSERT_EQ(swatch->Pixels()[i], 0xFF000000u) << i;
}

TEST_F(ZColorEditorTest, ControlStateAlwaysStoresTheColourButReadsItOnlyWithSubControlState) {
  editor->SetColor(ZColorRef::Of(0xFF112233u), true, true);
  ZXMLItem state(ZString("editor"));
  EXPECT_TRUE(editor->StoreControlState(state));
  EXPECT_EQ(state.GetAttributeText(ZXMLKey("color"), ZString()).ToUtf8(), "112233FF");
  ZXMLItem other(ZString("editor"));
  other.SetAttribute(ZXMLKey("color"), ZVariant(ZString("44556677")));
  editor->LoadControlState(other);
  EXPECT_EQ(editor->GetColor(), 0xFF112233u);
  editor->SetFlag(ZControlFlag::SaveSubControlState, true);
  editor->LoadControlState(other);
  EXPECT_EQ(editor->GetColor(), 0x77445566u);
  EXPECT_EQ(editor->PreviousBox().explicitColor, 0x77445566u);
}

TEST_F(ZColorEditorTest, ABoundVariableIsEditedInPlaceUntilReleased) {
  uint32_t variable = 0xFF0000FFu;
  editor->SetColor(ZColorRef::Bind(variable), true, false);
  editor->Hex().SetText(ZString("00FF00"));
  editor->OnHexChanged(nullptr);
  EXPECT_EQ(variable, 0xFF00FF00u);
  editor->SetColor(ZColorRef::None(), true, false);
  editor->Hex().SetText(ZString("FF0000"));
  editor->OnHexChanged(nullptr);
  EXPECT_EQ(variable, 0xFF00FF00u);
  EXPECT_EQ(editor->GetColor(), 0xFFFF0000u);
}

}  // namespace
