// The signal type menu of the signal-generator editor: the sixteen basic shapes with drawn icons.
#include <algorithm>
#include <cmath>
#include <vector>

#include "draw/ZBitmap.h"
#include "draw/ZDrawerToZBitmap.h"
#include "draw/ZPen.h"
#include "draw/blend/ZBlendMode.h"
#include "gui/ZInputEvent.h"
#include "gui/ZStyle.h"
#include "modulation/ZSignalGenerator.h"
#include "modulation/ZSignalGeneratorShapeValue.h"
#include "modulation/ZSignalShapes.h"
#include "views/shapes/ZSignalGeneratorEditor.h"
#include "widgets/controls/ZKnob.h"
#include "widgets/menus/ZMenu.h"

namespace {

constexpr int32_t kMenuColumns = 4;
constexpr int32_t kItemTextFlags = 25;

}  // namespace

std::unique_ptr<ZBitmap> ZSignalGeneratorEditor::DrawShapeIcon(const float* table, int32_t width,
                                                               int32_t height, uint32_t color) {
  const int32_t w = width | 1;
  const int32_t e = height | 1;
  auto bitmap = std::make_unique<ZBitmap>(ZSize{w, e});
  bitmap->Fill(color & 0x00FFFFFFu);
  ZDrawerToZBitmap drawer(bitmap.get());
  const double centre = std::floor(e / 2.0);
  const double amplitude = std::floor(height / 2.0);
  const uint32_t fill = ((((color >> 24) + 1) / 4) << 24 & 0x7F000000u) | (color & 0x00FFFFFFu);
  constexpr int32_t kPoints = ZSignalShapes::kTableSize;
  std::vector<ZDoublePoint> points;
  points.reserve(static_cast<size_t>(w) + 2);
  points.push_back({0.0, centre - amplitude * table[0]});
  for (int32_t x = 0; x < w; ++x) {
    const auto index = static_cast<int64_t>(std::rint(static_cast<double>(x) * kPoints / w));
    const double v = table[index % kPoints];
    const double y = centre - amplitude * v;
    points.push_back({static_cast<double>(x), y});
    const auto row = static_cast<int32_t>(std::rint(y));
    const auto c = static_cast<int32_t>(centre);
    ZRect column{x, std::min(c, row), x, std::max(c, row)};
    drawer.FillRectangle(column, fill, ZBlendModes::Overlay);
  }
  points.push_back({static_cast<double>(w), centre - amplitude * table[0]});
  drawer.PolyLineF(points, ZPen{color, 1, ZBlendModes::Overlay}, ZPoint{0, 0});
  return bitmap;
}

void ZSignalGeneratorEditor::OnShapeMenuRequest(ZClickEventPayload*) {
  if ((GetModifierKeys() & ZInputEvent::kCtrl) == 0) {
    OpenShapeMenu();
    return;
  }
  {
    const ZWaitOrTryLockGuard lock = generator_->LockSettings();
    generator_->Settings.Shape.Phase = 0.0;
  }
  FinishEdit(ZSignalGenerator::kEventPhase);
}

void ZSignalGeneratorEditor::OpenShapeMenu() {
  shapeMenu_.reset();
  shapeMenu_ = std::make_unique<ZMenu>(this, ZString("SignalTypeMenu"));
  ZMenu& menu = *shapeMenu_;
  menu.columns = kMenuColumns;
  ZStyle* style = GetPaintStyle();
  const int32_t width = style != nullptr ? style->ScaleX(kIconWidth) : kIconWidth;
  const int32_t height = style != nullptr ? style->ScaleY(kIconHeight) : kIconHeight;
  const uint32_t color = GetColor(1);
  const ZSignalShapes& shapes = ZSignalShapes::Get();
  for (int32_t i = 0; i < kShapeCount; ++i) {
    std::unique_ptr<ZBitmap>& icon = shapeIcons_[static_cast<size_t>(i)];
    if (icon == nullptr) {
      icon = DrawShapeIcon(shapes.GetTable(i).data(), width, height, color);
      ++iconDraws_;
    }
    ZCaptionRef caption =
        ZCaptionRef::FromString(ZString::FromCString(ZSignalShapes::GetName(i)), kItemTextFlags);
    caption.Modify().SetBitmap(icon.get());
    menu.AddItem(caption, i);
  }
  menu.changeEvents[2].AddListener(this, &ZSignalGeneratorEditor::OnShapeMenuChoice);
  menu.ShowWindow();
}

void ZSignalGeneratorEditor::OnShapeMenuChoice(ZControlEventPayload*) {
  if (shapeMenu_ == nullptr) return;
  const auto command = static_cast<uint32_t>(shapeMenu_->chosenCommand);
  shapeMenu_->chosenCommand = -1;
  if (command > kLastShapeCommand || command >= static_cast<uint32_t>(kShapeCount)) return;
  ChooseShape(static_cast<double>(command));
}

void ZSignalGeneratorEditor::ChooseShape(double shape) {
  shapeValue_->Set(shape);
  knobs_[0]->RefreshValue();
  StoreValues();
  FinishEdit(ZSignalGenerator::kEventShape);
}
