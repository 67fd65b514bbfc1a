#include "editor/ZPluginEditorWindow.h"

#include <algorithm>
#include <cmath>

#include "draw/ZBitmap.h"
#include "draw/ZDrawer.h"
#include "draw/ZDrawerToZBitmap.h"
#include "editor/ZEditorAnalyzer.h"
#include "editor/ZEditorControlLink.h"
#include "editor/rack/ZRackWindow.h"
#include "core/ZSystemFolders.h"
#include "core/ZVariant.h"
#include "gui/ZControlFlags.h"
#include "gui/ZHelpHooks.h"
#include "gui/ZWindows.h"
#include "gui/ZWindowsModule.h"
#include "io/ZXMLItem.h"
#include "plugin/audioplugin/ZAudioPlugin.h"

ZPluginEditorWindow::ZPluginEditorWindow(ZControl* parent, const ZString& name,
                                         ZAudioPlugin& plugin, bool plain)
    : ZPluginWindow(parent, name, plugin), plainMode(plain) {
  if (!plainMode) guiSwitchEvent.AddListener(this, &ZPluginEditorWindow::OnSwitchGUI);
  clickEvents[1].AddListener(this, &ZPluginEditorWindow::OnRightClick);
  if (context != nullptr) {
    context->Windows().tickEvent.AddListener(this, &ZPluginEditorWindow::OnStateTick);
  }
}

ZRackWindow& ZPluginEditorWindow::RackWindow() {
  // One whose window system went with an earlier opening of the editor is made anew.
  if (rackWindow_ == nullptr || rackWindow_->NativeRecord() == nullptr) {
    rackWindow_.reset();
    rackWindow_ = std::make_unique<ZRackWindow>(nullptr, Plugin(), rackState, this);
  }
  return *rackWindow_;
}

void ZPluginEditorWindow::OpenRackWindow() { RackWindow().ShowWindow(); }

void ZPluginEditorWindow::ExportHelp(ZHelpExportContext& context) {
  if (!HasTopBarAction("rack") || !ZHelpHooks::CanOpenSubWindows(*this)) return;
  if (rackWindow_ != nullptr && rackWindow_->NativeRecord() != nullptr) {
    rackWindow_->ShowAndExportHelp(context, ZString(), -1);
    return;
  }
  // Made for the export alone: none is left on a window system that goes with the run.
  ZRackWindow window(nullptr, Plugin(), rackState, this);
  window.ShowAndExportHelp(context, ZString(), -1);
}

// The multiparameters' controls live in this window: their lists go before the controls do.
ZPluginEditorWindow::~ZPluginEditorWindow() {
  rackWindow_.reset();
  for (const std::unique_ptr<ZPluginModulationPart>& part : Plugin().MultiParameterList) {
    part->ClearControls();
  }
  placements.clear();
  controlLinks_.clear();
  drivenLinks_.clear();
  analyzers_.clear();
  topBarButtons_.clear();
  bypassButtons_.clear();
}

ZString ZPluginEditorWindow::PluginName() const {
  const ZString own = Plugin().GetDisplayName();
  return configuration != nullptr ? configuration->GetAttributeText(ZXMLKey("name"), own) : own;
}

ZString ZPluginEditorWindow::VendorName() const {
  const ZString maker(kVendorName);
  return configuration != nullptr ? configuration->GetAttributeText(ZXMLKey("company"), maker)
                                  : maker;
}

void ZPluginEditorWindow::PostGUISwitch() {
  guiSwitchEvent.Post(&ZEventQueue::Global(), ZControlEventPayload{nullptr, this, nullptr});
}

void ZPluginEditorWindow::OnSwitchGUI(ZControlEventPayload* /*payload*/) {
  ++guiIndex;
  shownVariant = -1;
  ZXMLItem configuration;
  Plugin().LoadGlobalConfiguration(configuration, false);
  configuration.SetAttribute(ZXMLKey("GUI"), ZVariant(guiIndex));
  Plugin().SaveGlobalConfiguration(configuration);
  Rebuild();
}

ZPoint ZPluginEditorWindow::ShowVariant(int32_t index) {
  shownVariant = std::max(-1, index);
  Rebuild();
  if (index >= 0 && guiIndex != index) return {0, 0};
  return ReferenceSize();
}

void ZPluginEditorWindow::Rebuild() {
  placements.clear();
  Plugin().ClearEditorControls();
  controlLinks_.clear();
  drivenLinks_.clear();
  analyzers_.clear();
  topBarButtons_.clear();
  bypassButtons_.clear();
  while (!children.empty()) delete children.back();
  if (builder_) builder_(*this);
  LayOut();
  Refresh();
}

void ZPluginEditorWindow::BuildGUI(ZImageVariants image) {
  mainImage = std::move(image);
  LayOut();
}

ZPoint ZPluginEditorWindow::ReferenceSize() const {
  if (mainImage.Count() == 0) return {0, 0};
  const ZCachedImage* last = mainImage.Get(mainImage.Count() - 1);
  return {last->Width(), last->Height()};
}

ZPoint ZPluginEditorWindow::DesignSize() const {
  const ZPoint reference = ReferenceSize();
  if (reference.x <= 0 || reference.y <= 0) return {0, 0};
  // The picture may be of any of its size variants: the height the description was drawn for
  // says which.
  if (descriptionHeight > 0) {
    return {static_cast<int32_t>(std::lround(double(reference.x) * descriptionHeight / reference.y)),
            descriptionHeight};
  }
  return {static_cast<int32_t>(std::lround(reference.x * 0.5)),
          static_cast<int32_t>(std::lround(reference.y * 0.5))};
}

ZPoint ZPluginEditorWindow::FitSize(ZPoint proposed) const {
  return FitEditorSize(ReferenceSize(), proposed);
}

void ZPluginEditorWindow::ApplyStyle() {
  ZPluginWindow::ApplyStyle();
  LayOut();
}

void ZPluginEditorWindow::OnResize(ZPoint oldSize, ZPoint /*newSize*/) {
  LayOut();
  ZPluginWindow::OnResize(oldSize, size);
}

void ZPluginEditorWindow::LayOut() {
  if (layingOut_) return;
  layingOut_ = true;
  ZEditorLayoutInput input;
  input.client = size;
  input.styleScale = StyleZoomX();
  input.resizable = resizable;
  input.reference = ReferenceSize();
  input.scaleX = scaleX;
  input.scaleY = scaleY;
  input.placements.reserve(placements.size());
  for (const Placement& p : placements) input.placements.push_back(p.rect);
  const ZEditorLayoutResult result = ComputeEditorLayout(input);
  editorSize_ = result.editorSize;
  if (result.fixedSize) SetFixedSize(result.size.x, result.size.y);
  background_ = result.background;
  childScale_ = result.childScale;
  for (size_t i = 0; i < placements.size(); ++i) {
    const Placement& p = placements[i];
    const ZRect& r = result.controls[i];
    if (p.control != nullptr) {
      p.control->position = {r.x1, r.y1};
      p.control->SetFixedSize(r.x2 - r.x1 + 1, r.y2 - r.y1 + 1);
    }
    if (p.scale != nullptr) p.scale[0] = p.scale[1] = childScale_;
  }
  layingOut_ = false;
}

void ZPluginEditorWindow::PerformPaintDispatch(ZBitmap& buffer) {
  if (!children.empty()) {
    ZPluginWindow::PerformPaintDispatch(buffer);
    return;
  }
  ZDrawerToZBitmap drawer(&buffer);
  Paint(drawer);
}

int32_t ZPluginEditorWindow::GetResizeBorderWidth() {
  return static_cast<int32_t>(std::nearbyint(resizingBorder * childScale_));
}

void ZPluginEditorWindow::Paint(ZDrawer& drawer) {
  ZRect client{0, 0, size.x - 1, size.y - 1};
  if (mainImage.Count() == 0) {
    drawer.FillRectangle(client, 0xFF000000u, ZBlendModes::Copy);
    return;
  }
  const ZRect r = background_;
  const int32_t width = r.x2 - r.x1 + 1;
  const int32_t height = r.y2 - r.y1 + 1;
  const bool covers = width >= size.x && height >= size.y;
  const bool filled = (bottomColor >> 24) != 0 && bottomStretch == 0 && !covers;
  if (filled) drawer.FillRectangle(client, bottomColor, ZBlendModes::Copy);
  ZBitmap* variant = ZImageCache::SelectSizeVariant(mainImage, width, false);
  if (variant == nullptr || variant->Width() == 0 || variant->Height() == 0) return;
  const ZRect whole{0, 0, variant->Width() - 1, variant->Height() - 1};
  // The picture keeps its aspect over the rectangle's width; what lies below it is stretched
  // from the picture's last rows or filled.
  const int32_t pictureHeight =
      std::min(height, static_cast<int32_t>(int64_t(variant->Height()) * width / variant->Width()));
  if (filled || pictureHeight >= height) {
    drawer.StretchBlt(r, *variant, whole, 255, ZBlendModes::Copy);
    return;
  }
  const ZPoint reference = ReferenceSize();
  const int32_t rows = bottomStretch == 0 || reference.y == 0
                           ? 0
                           : std::max(1, bottomStretch * variant->Height() / reference.y);
  drawer.StretchBlt(ZRect{r.x1, r.y1, r.x2, r.y1 + pictureHeight - 1}, *variant, whole, 255,
                    ZBlendModes::Copy);
  ZRect below{r.x1, r.y1 + pictureHeight, r.x2, r.y2};
  if (rows > 0) {
    const ZRect last{0, variant->Height() - rows, variant->Width() - 1, variant->Height() - 1};
    drawer.StretchBlt(below, *variant, last, 255, ZBlendModes::Copy);
  } else if ((bottomColor >> 24) != 0) {
    drawer.FillRectangle(below, bottomColor, ZBlendModes::Copy);
  }
}
