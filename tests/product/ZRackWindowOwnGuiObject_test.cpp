// The rack window on the product's default rack: its tree, a panel for every plug-in in it, and
// the panels' controls driving the modules' parameters as the host sees them. The fixture opens
// the window on a GUI object of its own (the controls fixture's), which the product's module
// joins; ProductEditorControls opens the same window through the product's editor.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <typeinfo>
#include <string>
#include <vector>

#include "editor/ZPluginEditorWindow.h"
#include "editor/rack/ZCabinetImpulseDisplay.h"
#include "editor/rack/ZCabinetProfileDisplay.h"
#include "editor/rack/ZCrossoverDisplay.h"
#include "editor/rack/ZDynamicsShapeDisplay.h"
#include "editor/rack/ZEqualizerDisplay.h"
#include "editor/rack/ZFreeformEqDisplay.h"
#include "editor/rack/ZModulatorADSRDisplay.h"
#include "editor/rack/ZModulatorMetersDisplay.h"
#include "gui/ZButtonBase.h"
#include "widgets/controls/ZEdit.h"
#include "widgets/dialogs/ZEditDialog.h"
#include "editor/rack/ZModulatorShapeDisplay.h"
#include "editor/rack/ZModulatorTransferDisplay.h"
#include "editor/rack/ZModuleMetersDisplay.h"
#include "editor/rack/ZModulePanel.h"
#include "editor/rack/ZSurgePressDisplay.h"
#include "editor/rack/ZSurgeSieveDisplay.h"
#include "editor/rack/ZRackTreeItem.h"
#include "editor/rack/ZRackWindow.h"
#include "gui/ZButtonBase.h"
#include "gui/layouts/ZGridLayout.h"
#include "gui/layouts/ZLineLayout.h"
#include "core/ZException.h"
#include "core/ZModule.h"
#include "draw/ZFont.h"
#include "gui/ZWindowsModule.h"
#include "io/ZXMLItem.h"
#include "modulation/ZLFO.h"
#include "modules/cabinet/ZCabinet.h"
#include "modules/crossover/ZCrossover.h"
#include "modules/dynamics/ZDynamics.h"
#include "modules/dynamics/ZSurgePress.h"
#include "modules/equalizer/ZDynamicEq.h"
#include "modules/equalizer/ZFreeformEqualizer.h"
#include "modules/utility/ZRatio.h"
#include "modules/surgesieve/ZSurgeSieve.h"
#include "modules/utility/ZRatioMB.h"
#include "platform/FloatingPointMode.h"
#include "plugin/base/ZAudioPluginInterface.h"
#include "plugin/base/ZParameterMouseEvent.h"
#include "plugin/containers/ZAudioPluginMB.h"
#include "plugin/containers/ZModuleRecord.h"
#include "product/CustomPlugin.h"
#include "tests/ZGoldenImage.h"
#include "tests/gui/ZControlsFixture.h"
#include "views/graph/ZEnvelopeGraphMenu.h"
#include "widgets/controls/ZZoomer.h"
#include "tests/product/ZProductTestDocuments.h"
#include "views/analysis/ZSpectrumAnalyzerGraph.h"
#include "views/graph/ZGraphEditor.h"
#include "views/graph/ZGraphScale.h"
#include "views/meters/ZGraphMeter.h"
#include "views/shapes/ZSignalGeneratorEditor.h"
#include "widgets/controls/ZCheckBox.h"
#include "widgets/controls/ZKnob.h"
#include "widgets/controls/ZPanel.h"
#include "widgets/controls/ZTabSet.h"
#include "widgets/controls/ZValueButton.h"
#include "widgets/dialogs/ZValueTextDialog.h"
#include "widgets/lists/ZTreeControl.h"
#include "widgets/menus/ZMenu.h"
#include "widgets/menus/ZMenuItem.h"

namespace {

// A host that records the automation it is sent.
class RecordingHost : public ZAudioPluginInterface {
 public:
  void BeginEdit(int32_t) override {}
  void SetParameterAutomated(int32_t index, double) override { automated.push_back(index); }
  void EndEdit(int32_t) override {}
  void GenerateMIDIEvent(int32_t, const uint8_t*) override {}
  std::vector<int32_t> automated;
};

// Counts the band events it hears.
class ZBandPointEventCounter : public ZEventLinks {
 public:
  explicit ZBandPointEventCounter(int32_t& count) : count_(count) {}
  void OnEvent(ZBandPointPayload*) { ++count_; }

 private:
  int32_t& count_;
};

void Walk(ZTreeItem& item, const std::function<void(ZRackTreeItem&)>& visit) {
  visit(static_cast<ZRackTreeItem&>(item));
  for (int32_t i = 0; i < item.ChildCount(); ++i) Walk(*item.GetChild(i), visit);
}

// Holds the product's module (and with it its built-in resources) while it lives.
class ProductModuleRef {
 public:
  ProductModuleRef() {
    ZModuleAddRef("Lowdrift");
    module_ = ZModuleRegistry::FindAndAddRef("Lowdrift");
  }
  ~ProductModuleRef() {
    ZModuleDecRef(module_);
    platform::SetFloatingPointControl(control_);
  }
  ProductModuleRef(const ProductModuleRef&) = delete;
  ProductModuleRef& operator=(const ProductModuleRef&) = delete;

 private:
  uint32_t control_ = platform::GetFloatingPointControl();
  ZModule* module_ = nullptr;
};

class ZRackWindowOwnGuiObject : public ZControlsFixture {
 protected:
  static void SetUpTestSuite() {
    ZControlsFixture::SetUpTestSuite();
    ZAudioPlugin::ZLFO::Install();
    host_ = new RecordingHost;
    std::unique_ptr<ZAudioPlugin> created = CreatePlugin(producttest::Context());
    product_ = dynamic_cast<CustomPlugin*>(created.get());
    host_->AttachPlugin(std::move(created), ZString("VST3"));
  }
  static void TearDownTestSuite() {
    delete host_;
    host_ = nullptr;
    product_ = nullptr;
    ZControlsFixture::TearDownTestSuite();
  }
  void SetUp() override {
    ZControlsFixture::SetUp();
    ASSERT_NE(product_, nullptr);
    Open();
  }
  ZRackWindow& OpenRack() {
    return *new ZRackWindow(root.get(), *product_, state, nullptr);  // owned by the root
  }

  // The product's style at an editor zoom: the style of the product's GUI module (held by a
  // ProductModuleRef), sized as the style configuration sizes it.
  static ZStyle& ProductStyle(double zoom) {
    auto* module = dynamic_cast<ZWindowsModule*>(ZModuleRegistry::Find(ZString("Lowdrift")));
    if (module == nullptr) throw ZException(ZString(), ZString("No GUI module is held."), 0);
    ZXMLItem settings(ZString("StyleConfiguration"));
    settings.SetAttribute(ZXMLKey("Resize"), ZVariant(zoom));
    module->CreateStyle(&settings);
    return *module->style;
  }

  ZXMLItem state{ZString("Rack")};

  static inline RecordingHost* host_ = nullptr;
  static inline CustomPlugin* product_ = nullptr;
};

// Every item below the root, with the record that holds its module.
std::vector<ZRackTreeItem*> Modules(ZRackWindow& rack) {
  std::vector<ZRackTreeItem*> items;
  Walk(rack.RootItem(), [&](ZRackTreeItem& item) {
    if (&item != &rack.RootItem() && item.Modulator() == nullptr) items.push_back(&item);
  });
  return items;
}

// The first item whose module is a Module; null without one.
template <class Module>
ZRackTreeItem* FirstModuleOf(ZRackWindow& rack) {
  for (ZRackTreeItem* item : Modules(rack))
    if (dynamic_cast<Module*>(&item->Plugin()) != nullptr) return item;
  return nullptr;
}

// The host names of the item's module children, and "Mod N" for its modulators.
std::vector<std::string> HostNames(const ZTreeItem& item) {
  std::vector<std::string> names;
  for (int32_t i = 0; i < item.ChildCount(); ++i) {
    const auto& child = static_cast<const ZRackTreeItem&>(*item.GetChild(i));
    names.push_back(child.Modulator() != nullptr ? child.CaptionText().ToUtf8()
                                                 : child.Plugin().GetHostName().ToUtf8());
  }
  return names;
}

TEST_F(ZRackWindowOwnGuiObject, TheTreeListsEveryModuleOfTheDefaultRackWithItsNesting) {
  ZRackWindow& rack = OpenRack();
  EXPECT_EQ(&rack.RootItem().Plugin(), product_);
  std::vector<std::string> top{"ZAutoLevel",         "ZSFVolumePanorama", "ZOrder",
                               "ZFreeformEqualizer", "ZSaturator",        "ZLimiterX",
                               "ZSFVolumePanorama"};
  for (size_t m = 0; m < product_->LFOList.size(); ++m)
    top.push_back("Mod " + std::to_string(m + 1));
  EXPECT_EQ(HostNames(rack.RootItem()), top) << "the modules, then the modulators";
  ZTreeItem& order = *rack.RootItem().GetChild(2);
  EXPECT_EQ(HostNames(order), (std::vector<std::string>{"ZAutoVolume", "ZQuadrex", "ZAutoEqualizer",
                                                        "ZCabinet", "ZQuadrex", "ZSubwarden",
                                                        "ZDynamics", "ZSurgeSieve", "ZQuadrex"}));
  EXPECT_EQ(HostNames(*order.GetChild(1)->GetChild(7)),
            (std::vector<std::string>{"ZDynamics", "ZSaturator", "ZCrossover", "ZSaturator",
                                      "ZSaturator", "ZRatio"}));
  const std::vector<ZRackTreeItem*> modules = Modules(rack);
  EXPECT_EQ(modules.size(), 61u);
  for (ZRackTreeItem* item : modules) {
    ASSERT_NE(item->Record(), nullptr);
    EXPECT_EQ(item->Record()->Plugin.get(), &item->Plugin());
    EXPECT_EQ(item->CaptionText(), item->Record()->Id) << "the name the container keeps it by";
  }
  std::vector<std::string> rows;
  for (int32_t i = 0; i < rack.RootItem().ChildCount(); ++i)
    rows.push_back(static_cast<ZRackTreeItem&>(*rack.RootItem().GetChild(i)).CaptionText().ToUtf8());
  EXPECT_EQ(rows[0], "AutoLevel");
  EXPECT_EQ(rows[1], "Volume & Panorama 3");
  EXPECT_EQ(rows[2], "Order 1");
  EXPECT_EQ(rows[7], "Mod 1");
}

TEST_F(ZRackWindowOwnGuiObject, EveryPanelBuildsWithOneControlPerRegisteredParameter) {
  ZRackWindow& rack = OpenRack();
  for (ZRackTreeItem* item : Modules(rack)) {
    const std::string name = item->Plugin().GetHostName().ToUtf8();
    rack.Select(item);
    ASSERT_NE(rack.Panel(), nullptr) << name;
    ASSERT_EQ(&rack.Panel()->Plugin(), &item->Plugin());
    const std::vector<ZParameter*>& parameters = item->Plugin().GetRegisteredParameters();
    EXPECT_EQ(rack.Panel()->Entries().size(), parameters.size()) << name;
    for (ZParameter* parameter : parameters) {
      ZControl* control = rack.Panel()->ControlOf(*parameter);
      ASSERT_NE(control, nullptr) << name << " " << parameter->GetKey().ToUtf8();
      const bool grouped = parameter->GetKind() == ZParameterBase::kKindPresetSelector ||
                           parameter->GetKind() == ZParameterBase::kKindTabState;
      if (grouped) continue;  // a tab set shows one of its groups at a time
      EXPECT_EQ(control->HasFlag(ZControlFlag::Visible),
                (parameter->GetFlagsE() & ZParameter::kControlVisible) != 0)
          << name << " " << parameter->GetKey().ToUtf8();
      EXPECT_EQ(control->HasFlag(ZControlFlag::Enabled),
                (parameter->GetFlagsB() & ZParameterBase::kControlEnabled) != 0)
          << name << " " << parameter->GetKey().ToUtf8();
    }
  }
}

// Moves the control once; false when it edits nothing.
bool Move(ZControl& control) {
  if (auto* knob = dynamic_cast<ZKnob*>(&control)) {
    const double at = knob->GetValue()->GetNormalized();
    knob->SetNormalizedValue(at < 0.5 ? 0.9 : 0.1, ZValueControl::kValue);
  } else if (auto* button = dynamic_cast<ZValueButton*>(&control)) {
    const double at = button->GetValue()->GetNormalized();
    button->StepValue(1, ZValueControl::kValue);
    if (button->GetValue()->GetNormalized() == at) button->StepValue(-1, ZValueControl::kValue);
  } else if (auto* box = dynamic_cast<ZCheckBox*>(&control)) {
    box->Toggle();
  } else {
    return false;
  }
  ZEventQueue::Global().ExecutePendingEvents();
  return true;
}

TEST_F(ZRackWindowOwnGuiObject, EveryControlMovedChangesItsParameterAndTheHostSeesIt) {
  ZRackWindow& rack = OpenRack();
  int32_t moved = 0;
  for (ZRackTreeItem* item : Modules(rack)) {
    const std::string name = item->Plugin().GetHostName().ToUtf8();
    rack.Select(item);
    for (const ZModulePanel::Entry& entry : rack.Panel()->Entries()) {
      ZParameter& parameter = *entry.parameter;
      ZControl* edited = entry.control;
      if (const ZModulePanel::Group* group = rack.Panel()->GroupOf(parameter)) {
        edited = group->switchBox;  // a header is moved by its switch
      }
      if (edited == nullptr || parameter.IsCommand()) continue;
      const double before = parameter.GetNormalized();
      host_->automated.clear();
      if (!Move(*edited)) continue;
      ++moved;
      EXPECT_NE(parameter.GetNormalized(), before) << name << " " << parameter.GetKey().ToUtf8();
      // The product offers the host its macro controls: a module parameter is rarely one.
      const int32_t index = product_->FindParameterIndexByObject(&parameter);
      if (index >= 0 && index < product_->GetHostParameterCount()) {
        EXPECT_NE(std::find(host_->automated.begin(), host_->automated.end(), index),
                  host_->automated.end())
            << name << " " << parameter.GetKey().ToUtf8();
      }
      parameter.SetNormalized(before);
      parameter.NotifyChanged(false, false, true);
      ZEventQueue::Global().ExecutePendingEvents();
    }
  }
  EXPECT_GT(moved, 500);
}

TEST_F(ZRackWindowOwnGuiObject, BypassFromTheTreeChangesTheModuleAndItsCaption) {
  ZRackWindow& rack = OpenRack();
  ZRackTreeItem& saturator = static_cast<ZRackTreeItem&>(*rack.RootItem().GetChild(4));
  ASSERT_FALSE(saturator.Plugin().Bypass.IsOn());
  EXPECT_EQ(saturator.CheckState(), 1);
  rack.Tree().ToggleCheck(saturator);
  ZEventQueue::Global().ExecutePendingEvents();
  EXPECT_TRUE(saturator.Plugin().Bypass.IsOn());
  EXPECT_EQ(saturator.caption.Get().State, ZRackTreeItem::kBypassedState);
  rack.Tree().ToggleCheck(saturator);
  ZEventQueue::Global().ExecutePendingEvents();
  EXPECT_FALSE(saturator.Plugin().Bypass.IsOn());
  EXPECT_EQ(saturator.caption.Get().State, 0);
  // A bypass from elsewhere shows at the next tick.
  saturator.Plugin().SetBypass(true);
  rack.Tick();
  EXPECT_EQ(saturator.caption.Get().State, ZRackTreeItem::kBypassedState);
  EXPECT_EQ(saturator.CheckState(), 0);
  saturator.Plugin().SetBypass(false);
}

TEST_F(ZRackWindowOwnGuiObject, RenamingTheSelectedModuleFiresRenamed) {
  ZRackWindow& rack = OpenRack();
  ZRackTreeItem& limiter = static_cast<ZRackTreeItem&>(*rack.RootItem().GetChild(5));
  struct Counter : ZEventLinks {
    int count = 0;
    void OnRenamed(ZPluginEvent*) { ++count; }
  } counter;
  limiter.Plugin().Renamed.AddListener(&counter, &Counter::OnRenamed);
  rack.Select(&limiter);
  const ZString old = limiter.Plugin().GetDisplayName();
  EXPECT_FALSE(rack.RenameSelected(limiter.CaptionText())) << "the name shown";
  EXPECT_FALSE(rack.RenameSelected(ZString()));
  EXPECT_EQ(counter.count, 0);
  ASSERT_TRUE(rack.RenameSelected(ZString("Ceiling")));
  EXPECT_EQ(counter.count, 1);
  EXPECT_EQ(limiter.CaptionText().ToUtf8(), "Ceiling");
  EXPECT_TRUE(limiter.Record()->Renamed);
  limiter.Plugin().SetDisplayName(old);
}

TEST_F(ZRackWindowOwnGuiObject, TheRenameDialogRenamesTheModuleSelectedWhenItOpened) {
  ZRackWindow& rack = OpenRack();
  ZRackTreeItem& limiter = static_cast<ZRackTreeItem&>(*rack.RootItem().GetChild(5));
  ZRackTreeItem& saturator = static_cast<ZRackTreeItem&>(*rack.RootItem().GetChild(4));
  ZRackTreeItem& modulator = static_cast<ZRackTreeItem&>(*rack.RootItem().GetChild(7));
  const ZString old = limiter.Plugin().GetDisplayName();
  rack.Select(&modulator);
  EXPECT_EQ(rack.BeginRename(), nullptr) << "a modulator keeps its name";
  ZInputEvent f2 = Event(ZInputEvent::kKeyDown, {}, 0, 0x71);
  EXPECT_EQ(rack.PreviewEvent(f2), 0) << "so F2 opens nothing";

  rack.Select(&limiter);
  ZEditDialog* dialog = rack.BeginRename();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->textEdit->GetText(), limiter.CaptionText()) << "the name to edit";
  dialog->textEdit->SetText(ZString("Ceiling 2"));
  dialog->okButton->Click({});
  ZEventQueue::Global().ExecutePendingEvents();
  EXPECT_EQ(limiter.Plugin().GetDisplayName().ToUtf8(), "Ceiling 2");
  EXPECT_EQ(limiter.CaptionText().ToUtf8(), "Ceiling 2");

  // The selection moved while the dialog was open: Ok renames nothing.
  ZEditDialog* late = rack.BeginRename();
  ASSERT_NE(late, nullptr);
  rack.Select(&saturator);
  const ZString saturatorName = saturator.Plugin().GetDisplayName();
  late->textEdit->SetText(ZString("Other"));
  late->okButton->Click({});
  ZEventQueue::Global().ExecutePendingEvents();
  EXPECT_EQ(saturator.Plugin().GetDisplayName(), saturatorName);
  EXPECT_EQ(limiter.Plugin().GetDisplayName().ToUtf8(), "Ceiling 2");
  delete dialog;
  delete late;
  limiter.Plugin().SetDisplayName(old);
}

TEST_F(ZRackWindowOwnGuiObject, TheSelectionAndTheOpenItemsComeBackWithTheEditorState) {
  {
    ZRackWindow& rack = OpenRack();
    ZTreeItem& order = *rack.RootItem().GetChild(2);
    rack.Tree().ToggleOpen(order);
    rack.Select(static_cast<ZRackTreeItem*>(order.GetChild(3)));
    delete &rack;  // gives the state back
  }
  EXPECT_GT(state.SubItemCount(), 0);
  ZRackWindow& again = OpenRack();
  ASSERT_NE(again.Selected(), nullptr);
  EXPECT_EQ(again.Selected()->Plugin().GetHostName().ToUtf8(), "ZCabinet");
  EXPECT_TRUE(again.RootItem().GetChild(2)->Has(ZTreeItem::kItemOpen));
  EXPECT_FALSE(again.RootItem().GetChild(2)->GetChild(1)->Has(ZTreeItem::kItemOpen));
  ASSERT_NE(again.Panel(), nullptr);
  EXPECT_EQ(&again.Panel()->Plugin(), &again.Selected()->Plugin());
}

TEST_F(ZRackWindowOwnGuiObject, TheEditorOpensTheRackAsAWindowOfItsOwnAndKeepsItsState) {
  auto* editor = new ZPluginEditorWindow(root.get(), ZString("Lowdrift"), *product_, false);
  editor->OpenRackWindow();
  ZRackWindow* rack = editor->GetRackWindow();
  ASSERT_NE(rack, nullptr);
  EXPECT_TRUE(rack->IsTopLevel());
  EXPECT_EQ(rack->titleText.ToUtf8(), "Rack");
  rack->Select(static_cast<ZRackTreeItem*>(rack->RootItem().GetChild(3)));
  rack->Close();
  EXPECT_GT(editor->rackState.SubItemCount(), 0);
  editor->OpenRackWindow();
  EXPECT_EQ(editor->GetRackWindow(), rack) << "made once";
  delete editor;
}

// The equaliser's gain at a frequency, measured on a sine through it (48 kHz, stereo).
double MeasuredGainDb(ZEmbeddedEqualizer& eq, double hz) {
  constexpr int32_t kBlock = 512;
  constexpr int32_t kBlocks = 24;
  std::vector<float> left(kBlock), right(kBlock), outLeft(kBlock), outRight(kBlock);
  float* in[] = {left.data(), right.data()};
  float* out[] = {outLeft.data(), outRight.data()};
  double inEnergy = 0.0, outEnergy = 0.0;
  for (int32_t b = 0; b < kBlocks; ++b) {
    for (int32_t i = 0; i < kBlock; ++i) {
      const double t = static_cast<double>(b * kBlock + i) / 48000.0;
      left[size_t(i)] = right[size_t(i)] =
          static_cast<float>(0.25 * std::sin(2.0 * std::numbers::pi * hz * t));
    }
    if (eq.UpdatePending.exchange(false)) eq.Update();
    eq.Process(in, nullptr, out, kBlock, 2, nullptr);
    if (b < kBlocks / 2) continue;  // past the filters' settling
    for (int32_t i = 0; i < kBlock; ++i) {
      inEnergy += double(left[size_t(i)]) * left[size_t(i)];
      outEnergy += double(outLeft[size_t(i)]) * outLeft[size_t(i)];
    }
  }
  return 10.0 * std::log10(outEnergy / inEnergy);
}

TEST_F(ZRackWindowOwnGuiObject, AnEqualizerBandDraggedChangesTheModulesResponse) {
  ZRackWindow& rack = OpenRack();
  ZRackTreeItem* item = FirstModuleOf<ZDynamicEq>(rack);
  ASSERT_NE(item, nullptr);
  rack.Select(item);
  ZEmbeddedEqualizer& eq = static_cast<ZDynamicEq&>(item->Plugin()).Equalizer;
  // The module's display, then its level meters.
  ASSERT_EQ(rack.Panel()->Displays().size(), 2u);
  EXPECT_NE(dynamic_cast<ZModuleMetersDisplay*>(rack.Panel()->Displays()[1].get()), nullptr);
  auto& display = dynamic_cast<ZEqualizerDisplay&>(*rack.Panel()->Displays()[0]);
  EXPECT_TRUE(display.IsAttached());
  ZGraphEditor& graph = display.Editor();
  Place(graph, {0, 0}, {447, 223});
  graph.Relayout();
  eq.Setup(2, 48000.0);

  // Band 0: a flat peak at 1 kHz.
  EqBandPointsGraph& points = display.Points();
  ASSERT_GT(points.PointCount(), 0);
  {
    ZLockable& lock = *points.GetPointLock();
    lock.Lock(true, true, false);
    ZEqShapeBase& band = points.PointAt(0);
    band.Enabled = true;
    band.Type = kEqBandPeak;
    band.X = 3.0;
    band.Y = 0.0;
    points.CommitPoints();
    lock.Unlock(true);
  }
  points.NotifyBandsChanged();
  // The module's other bands and gains stay as they are: the drag's change is what counts.
  const double before = MeasuredGainDb(eq, 1000.0);

  const ZPoint at{static_cast<int32_t>(points.ToPixelX(3.0)),
                  static_cast<int32_t>(points.ToPixelY(0.0))};
  const ZPoint to{at.x, at.y - 40};
  for (auto [type, point] :
       {std::pair{ZInputEvent::kLeftDown, at}, std::pair{ZInputEvent::kMouseMove, to},
        std::pair{ZInputEvent::kLeftUp, to}}) {
    ZInputEvent e = Event(type, point);
    graph.OnEvent(e);
    ZEventQueue::Global().ExecutePendingEvents();
  }
  const double raised = points.PointAt(0).Y;
  ASSERT_GT(raised, 3.0) << "the drag raised the band";
  EXPECT_NEAR(MeasuredGainDb(eq, 1000.0) - before, raised, 1.0);

  // A right click on the band opens the band-type menu, its own type checked; a notch chosen
  // there cuts 1 kHz.
  const ZPoint band{static_cast<int32_t>(points.ToPixelX(3.0)),
                    static_cast<int32_t>(points.ToPixelY(raised))};
  for (const int32_t type : {ZInputEvent::kRightDown, ZInputEvent::kRightUp}) {
    ZInputEvent e = Event(type, band);
    graph.OnEvent(e);
  }
  ZEventQueue::Global().ExecutePendingEvents();
  ZMenu* menu = display.TypeMenu();
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->GetCount(), kEqBandTypeCount);
  for (int32_t t = 0; t < kEqBandTypeCount; ++t) {
    EXPECT_EQ(menu->GetItem(t)->GetCheck(), t == kEqBandPeak ? 1 : 0) << t;
  }
  int32_t changes = 0;
  ZBandPointEventCounter counter(changes);
  points.BandChanged.AddListener(&counter, &ZBandPointEventCounter::OnEvent);
  menu->chosenCommand = kEqBandNotch;
  display.OnTypeMenuClosed(nullptr);
  EXPECT_EQ(points.PointAt(0).Type, kEqBandNotch);
  EXPECT_EQ(changes, 1);
  EXPECT_LT(MeasuredGainDb(eq, 1000.0), before - 20.0);

  // The module's analyser has the display as its view while the panel is open.
  ZSpectrumAnalyzer& analyzer = static_cast<ZDynamicEq&>(item->Plugin()).Analysis.Analyzer;
  ASSERT_NE(display.Analyzer(), nullptr);
  EXPECT_EQ(analyzer.GetViewCount(), 1);
  rack.Select(nullptr);
  EXPECT_EQ(analyzer.GetViewCount(), 0);
  EXPECT_EQ(eq.GraphView, nullptr);
  EXPECT_EQ(eq.LevelDisplay, nullptr);
  EXPECT_EQ(eq.GainDisplay, nullptr);
}

// The press and release kinds of the gestures a parameter hears from its controls.
class ZGestureEar : public ZEventLinks {
 public:
  void OnNotify(ZParameterNotifyEvent* event) {
    kinds.push_back(reinterpret_cast<const ZParameterMouseEvent*>(intptr_t(event->datum))->kind);
  }
  std::vector<int32_t> kinds;
};

TEST_F(ZRackWindowOwnGuiObject, TheEqualizersCutMarksPaintAndDragTheCutFrequencies) {
  ZRackWindow& rack = OpenRack();
  ZRackTreeItem* item = FirstModuleOf<ZDynamicEq>(rack);
  ASSERT_NE(item, nullptr);
  rack.Select(item);
  ZEmbeddedEqualizer& eq = static_cast<ZDynamicEq&>(item->Plugin()).Equalizer;
  auto& display = dynamic_cast<ZEqualizerDisplay&>(*rack.Panel()->Displays()[0]);
  ZGraphEditor& graph = display.Editor();
  Place(graph, {0, 0}, {447, 223});
  graph.Relayout();
  eq.Setup(2, 48000.0);
  ZCutFrequencyMarks& cuts = display.Cuts();
  ASSERT_EQ(cuts.HighPass.parameter, eq.HighPassFrequency.get());
  ASSERT_EQ(cuts.LowPass.parameter, eq.LowPassFrequency.get());

  // A change of the parameter elsewhere moves the mark at the next tick: 100 Hz.
  auto& highPass = eq.HighPassFrequency->GetValue();
  highPass.SetNormalized(highPass.ValueToNormalized(2.0));
  display.Tick();
  EXPECT_DOUBLE_EQ(cuts.HighPass.shown, 2.0);
  ZFrequencyMarkerLayer& mark = cuts.HighPass.layer;
  const auto column = static_cast<int32_t>(std::lround(mark.ToPixelX(ZFrequencyMarkerLayer::ValueToPosition(2.0))));
  // The mark paints a line over the plot's height at its frequency.
  const auto paint = [&] {
    ZBitmap target({447, 223});
    target.Fill(0xFF000000u);
    ZColorDrawer drawer(target, &style);
    drawer.SetClipRect({0, 0, 446, 222});
    graph.Paint(drawer);
    return target;
  };
  const ZBitmap with = paint();
  mark.Flags &= static_cast<uint8_t>(~ZGraphLayer::kVisible);
  const ZBitmap without = paint();
  mark.Flags |= ZGraphLayer::kVisible;
  int32_t rows = 0;
  for (int32_t y = graph.PlotRect.y1; y <= graph.PlotRect.y2; ++y)
    rows += with.Pixels()[y * 447 + column] != without.Pixels()[y * 447 + column] ? 1 : 0;
  EXPECT_GT(rows, (graph.PlotRect.y2 - graph.PlotRect.y1) * 3 / 4);

  // Dragged to 400 Hz, the mark edits the parameter and the module cuts 100 Hz.
  const double open = MeasuredGainDb(eq, 100.0);
  ZGestureEar ear;
  eq.HighPassFrequency->OnValueNotify().AddListener(&ear, &ZGestureEar::OnNotify);
  const int32_t y = (graph.PlotRect.y1 + graph.PlotRect.y2) / 2;
  const auto to = static_cast<int32_t>(
      std::lround(mark.ToPixelX(ZFrequencyMarkerLayer::ValueToPosition(std::log10(400.0)))));
  for (auto [type, point] : {std::pair{ZInputEvent::kLeftDown, ZPoint{column, y}},
                             std::pair{ZInputEvent::kMouseMove, ZPoint{to, y}},
                             std::pair{ZInputEvent::kLeftUp, ZPoint{to, y}}}) {
    ZInputEvent e = Event(type, point);
    graph.OnEvent(e);
    ZEventQueue::Global().ExecutePendingEvents();
  }
  EXPECT_NEAR(highPass.Get(), std::log10(400.0), 0.01);
  EXPECT_LT(MeasuredGainDb(eq, 100.0), open - 12.0);
  EXPECT_EQ(ear.kinds, std::vector<int32_t>{ZParameterMouseEvent::kPress}) << "the drag is one gesture";
  display.Tick();
  EXPECT_NEAR(cuts.HighPass.shown, std::log10(400.0), 0.01) << "the mark stays where it was left";
  EXPECT_EQ(ear.kinds, (std::vector<int32_t>{ZParameterMouseEvent::kPress, ZParameterMouseEvent::kRelease}));
  display.Tick();
  EXPECT_EQ(ear.kinds.size(), 2u);
  rack.Select(nullptr);
}

// The first module of the rack of the class.
template <class Module>
ZRackTreeItem* FirstOf(ZRackWindow& rack) {
  for (ZRackTreeItem* item : Modules(rack)) {
    if (dynamic_cast<Module*>(&item->Plugin()) != nullptr) return item;
  }
  return nullptr;
}

// Every envelope panel of the product: a right click on a point opens the envelope menu for that
// point, whose commands (distribute, randomize, CSV, expression, audio analysis, stairs) are
// reached from there.
TEST_F(ZRackWindowOwnGuiObject, ARightClickOnAPointOfEveryEnvelopePanelOpensTheEnvelopeMenu) {
  ZRackWindow& rack = OpenRack();
  struct Shown {
    ZGraphEditor* editor;
    ZEnvelopeGraph* layer;
  };
  // The envelope layers of the selected item's panel (the compressor's transfer curve only shows
  // its parameters).
  const auto envelopes = [&] {
    std::vector<Shown> found;
    for (const auto& display : rack.Panel()->Displays()) {
      if (auto* shape = dynamic_cast<ZDynamicsShapeDisplay*>(display.get()))
        found.push_back({&shape->Editor(), &shape->Shape()});
      if (auto* freeform = dynamic_cast<ZFreeformEqDisplay*>(display.get()))
        found.push_back({&freeform->Editor(), &freeform->CurveLayer()});
      if (auto* adsr = dynamic_cast<ZModulatorADSRDisplay*>(display.get())) {
        for (int32_t k : {ZModulatorADSRDisplay::kAttack, ZModulatorADSRDisplay::kRelease})
          found.push_back({&adsr->Editor(k), &adsr->Shape(k)});
      }
    }
    return found;
  };
  // The menu answers nothing: it is noted and closed from the GUI tick of its own loop.
  std::vector<const ZEnvelopeGraph*> menus;
  std::vector<size_t> listed;
  const int32_t timer = system.Timers().Add(5, [&] {
    for (ZControl* window : windows.OpenWindows()) {
      auto* menu = dynamic_cast<ZEnvelopeGraphMenu*>(window);
      if (menu == nullptr || !menu->HasFlag(ZControlFlag::ModalWindow) || menu->modalResult != 0)
        continue;
      menus.push_back(&menu->layer);
      listed.push_back(menu->Commands().Points().size());
      system.PostEndModal(*menu, 2);
    }
  }, fake.NowMs());

  // Right-clicks a point of each envelope of the selected item's panel.
  int32_t panels = 0;
  const auto clickEach = [&](const char* trace) {
    for (const Shown& shown : envelopes()) {
      SCOPED_TRACE(trace);
      ++panels;
      ZGraphEditor& graph = *shown.editor;
      Place(graph, {0, 0}, {447, 223});
      graph.Relayout();
      ZEnvelope& envelope = *shown.layer->GetEnvelope();
      ASSERT_GT(envelope.GetPointCount(), 0);
      const ZControlPoint& point = envelope.GetPoint(envelope.GetPointCount() / 2);
      const ZPoint at{static_cast<int32_t>(std::lround(shown.layer->ToPixelX(point.x))),
                      static_cast<int32_t>(std::lround(shown.layer->ToPixelY(point.y)))};
      const size_t before = menus.size();
      for (const int32_t type : {ZInputEvent::kRightDown, ZInputEvent::kRightUp}) {
        graph.SetFlag(ZControlFlag::RightPressed, type == ZInputEvent::kRightDown);
        ZInputEvent e = Event(type, at);
        graph.OnEvent(e);
      }
      ASSERT_EQ(menus.size(), before + 1);
      EXPECT_EQ(menus.back(), shown.layer);
      EXPECT_EQ(listed.back(), 1u) << "the point under the pointer";
    }
  };
  for (ZRackTreeItem* item : Modules(rack)) {
    ZAudioPlugin& plugin = item->Plugin();
    // The dynamics shape is edited only while it is the custom one.
    auto* dynamics = dynamic_cast<ZDynamics*>(&plugin);
    if (dynamics != nullptr) dynamics->EnabledCustomShape = true;
    rack.Select(item);
    rack.Tick();
    if (rack.Panel() != nullptr) clickEach(typeid(plugin).name());
    if (dynamics != nullptr) dynamics->EnabledCustomShape = false;
  }
  // The dynamics shapes and the free-form curve.
  EXPECT_GE(panels, 2);
  // The ADSR's attack and release shapes, on a modulator's panel.
  ZRackTreeItem& modulator = static_cast<ZRackTreeItem&>(*rack.RootItem().GetChild(7));
  ASSERT_NE(modulator.Modulator(), nullptr);
  rack.Select(&modulator);
  const int32_t modulePanels = panels;
  clickEach("ADSR");
  EXPECT_EQ(panels - modulePanels, 2);
  rack.Select(nullptr);
  system.Timers().Remove(timer);
}

// The dynamic equaliser's depth handles: shown for a band with dynamics and a gain, one-sided by
// the depth's sign, dragged to change the dynamic gain and reset by a double click.
TEST_F(ZRackWindowOwnGuiObject, TheDynamicEqualizersDepthHandlesEditTheBandsDynamicGain) {
  ZRackWindow& rack = OpenRack();
  ZRackTreeItem* item = FirstOf<ZDynamicEq>(rack);
  ASSERT_NE(item, nullptr);
  rack.Select(item);
  auto& display = dynamic_cast<ZEqualizerDisplay&>(*rack.Panel()->Displays()[0]);
  ZGraphEditor& graph = display.Editor();
  Place(graph, {0, 0}, {447, 223});
  graph.Relayout();
  EqBandPointsGraph& points = display.Points();
  EXPECT_EQ(points.Options, EqBandPointsGraph::kEqualizerOptions);
  const auto setBand = [&](int32_t type, bool dynamics) {
    const ZLockGuard guard = ZLockGuard::FromPointer(points.GetPointLock(), true, true);
    ZEqShapeBase& band = points.PointAt(0);
    band.Enabled = true;
    band.Type = type;
    band.X = 3.0;
    band.Y = 0.0;
    band.Dynamics.Enabled = dynamics;
    band.Dynamics.Depth = 0.0;
    points.CommitPoints();
  };
  const auto send = [&](int32_t type, ZPoint at) {
    ZInputEvent e = Event(type, at);
    graph.OnEvent(e);
    ZEventQueue::Global().ExecutePendingEvents();
  };
  const ZPoint band{static_cast<int32_t>(points.ToPixelX(3.0)),
                    static_cast<int32_t>(points.ToPixelY(0.0))};
  // Beyond the point's reach (1.5 x HandleRadius), within the handle's.
  const ZPoint handle{band.x, band.y - 2 * points.HandleRadius};

  struct Case {
    int32_t type;
    bool dynamics;
    bool handles;
  };
  for (const Case c : {Case{kEqBandPeak, true, true}, Case{kEqBandPeak, false, false},
                       Case{kEqBandLowPass, true, false}}) {
    setBand(c.type, c.dynamics);
    EXPECT_EQ(points.HitDynamicHandle(-1, handle, false) == 0, c.handles) << c.type;
  }

  setBand(kEqBandPeak, true);
  const ZPoint raised{handle.x, handle.y - 40};
  send(ZInputEvent::kLeftDown, handle);
  send(ZInputEvent::kMouseMove, raised);
  send(ZInputEvent::kLeftUp, raised);
  // 40 pixels at the drag rate: (0.5 + 40 x 0.005) x 48 - 24 dB.
  EXPECT_NEAR(points.PointAt(0).Dynamics.Depth, 9.6, 1e-9);
  EXPECT_EQ(points.PointAt(0).Y, 0.0) << "the band's own gain stays";
  // A positive depth shows only the upper handle, now further above the point.
  const ZPoint upper{band.x, band.y - 4 * points.HandleRadius};
  EXPECT_EQ(points.HitDynamicHandle(-1, upper, false), 0);
  send(ZInputEvent::kLeftDoubleClick, upper);
  EXPECT_EQ(points.PointAt(0).Dynamics.Depth, 0.0);
}

TEST_F(ZRackWindowOwnGuiObject, ACrossoverMarkerDraggedChangesTheCrossoverFrequency) {
  ZRackWindow& rack = OpenRack();
  ZRackTreeItem* item = FirstOf<ZCrossover>(rack);
  ASSERT_NE(item, nullptr);
  rack.Select(item);
  auto& crossover = static_cast<ZCrossover&>(item->Plugin());
  // The module's display, then its level meters.
  ASSERT_EQ(rack.Panel()->Displays().size(), 2u);
  EXPECT_NE(dynamic_cast<ZModuleMetersDisplay*>(rack.Panel()->Displays()[1].get()), nullptr);
  auto& display = dynamic_cast<ZCrossoverDisplay&>(*rack.Panel()->Displays()[0]);
  ASSERT_EQ(display.MarkerCount(), static_cast<int32_t>(crossover.BandLimits.size()));
  ASSERT_GT(display.MarkerCount(), 0);
  ZGraphEditor& graph = display.Editor();
  Place(graph, {0, 0}, {447, 223});
  graph.Relayout();

  ZBandLimitParameter& limit = *crossover.BandLimits[0];
  const double before = limit.GetValue().Get();
  struct Counter : ZEventLinks {
    int edits = 0;
    void OnEdit(ZParameterEvent*) { ++edits; }
  } counter;
  limit.OnEdit().AddListener(&counter, &Counter::OnEdit);
  ZCrossoverDisplay::Marker& marker = display.MarkerAt(0);
  const int32_t x = static_cast<int32_t>(marker.ToPixelX(marker.ValueToAxis(before)));
  const int32_t y = (graph.PlotRect.y1 + graph.PlotRect.y2) / 2;
  for (auto [type, point] : {std::pair{ZInputEvent::kLeftDown, ZPoint{x, y}},
                             std::pair{ZInputEvent::kMouseMove, ZPoint{x + 80, y}},
                             std::pair{ZInputEvent::kLeftUp, ZPoint{x + 80, y}}}) {
    ZInputEvent e = Event(type, point);
    graph.OnEvent(e);
    ZEventQueue::Global().ExecutePendingEvents();
  }
  const double after = limit.GetValue().Get();
  EXPECT_GT(after, before + 0.1) << "80 pixels right is a higher frequency";
  EXPECT_NEAR(after - before, marker.AxisToValue(marker.FromPixelX(x + 80.0)) - before, 0.01);
  EXPECT_GE(counter.edits, 1) << "an edit, as the host hears it";

  // A limit moved elsewhere moves its marker at the next tick.
  limit.GetValue().Set(std::log10(200.0));
  display.Tick();
  EXPECT_DOUBLE_EQ(marker.Store, std::log10(200.0));
  limit.GetValue().Set(before);
  limit.NotifyChanged(false, false, true);
}

TEST_F(ZRackWindowOwnGuiObject, AMultibandContainerListsItsBandsAndAnswersItsEditorSeams) {
  std::unique_ptr<ZAudioPlugin> made = ZRatioMB::Create(producttest::Context());
  made->Initialize();
  auto& multiband = dynamic_cast<ZAudioPluginMB&>(*made);
  ZXMLItem own(ZString("Rack"));
  // Goes before the container does, on every way out.
  auto rack = std::make_unique<ZRackWindow>(root.get(), multiband, own, nullptr);
  ASSERT_GE(rack->RootItem().ChildCount(), multiband.GetBandSlotCount());
  for (int32_t i = 0; i < multiband.GetBandSlotCount(); ++i) {
    auto& band = static_cast<ZRackTreeItem&>(*rack->RootItem().GetChild(i));
    EXPECT_EQ(&band.Plugin(), multiband.Bands[static_cast<size_t>(i)].get());
    EXPECT_EQ(band.Record(), nullptr);
  }
  rack->Select(nullptr);
  EXPECT_FALSE(multiband.EditorShown.load());
  EXPECT_FALSE(multiband.EditorModifierKeys);
  // Another editor of the container gets its seams back when the panel closes.
  multiband.EditorShown.store(true);
  multiband.EditorModifierKeys = [] { return 0x7u; };
  rack->Select(&rack->RootItem());
  EXPECT_TRUE(multiband.EditorShown.load());
  ASSERT_TRUE(multiband.EditorModifierKeys);
  fake.SetModifierState(ZInputEvent::kAlt);
  EXPECT_EQ(multiband.EditorModifierKeys() & ZInputEvent::kAlt, ZInputEvent::kAlt);
  fake.SetModifierState(0);
  EXPECT_EQ(multiband.EditorModifierKeys(), 0u);
  ASSERT_EQ(rack->Panel()->Displays().size(), 1u);
  auto& display = dynamic_cast<ZCrossoverDisplay&>(*rack->Panel()->Displays()[0]);
  EXPECT_EQ(display.MarkerCount(), static_cast<int32_t>(multiband.BandLimitParameters.size()));
  rack->Select(nullptr);
  EXPECT_TRUE(multiband.EditorShown.load());
  ASSERT_TRUE(multiband.EditorModifierKeys);
  EXPECT_EQ(multiband.EditorModifierKeys(), 0x7u);
  multiband.EditorModifierKeys = nullptr;
  rack.reset();
  made->Uninitialize();
}

// The multiband panel: the crossover analyser is attached while the panel is open, and a double
// click on a limit's marker opens its text entry with the note tool.
TEST_F(ZRackWindowOwnGuiObject, AMultibandPanelShowsItsAnalyserAndOffersItsLimitsTheNoteTool) {
  std::unique_ptr<ZAudioPlugin> made = ZRatioMB::Create(producttest::Context());
  made->Initialize();
  auto& multiband = dynamic_cast<ZAudioPluginMB&>(*made);
  ZXMLItem own(ZString("Rack"));
  auto rack = std::make_unique<ZRackWindow>(root.get(), multiband, own, nullptr);
  rack->Select(&rack->RootItem());
  auto& display = dynamic_cast<ZCrossoverDisplay&>(*rack->Panel()->Displays()[0]);
  ASSERT_NE(display.Curves(), nullptr);
  EXPECT_TRUE(display.IsAttached());
  EXPECT_EQ(multiband.Analyzer.GetViewCount(), 1);

  // A double click on a limit's marker opens its text entry with the note tool; the typed
  // frequency moves the limit.
  ZGraphEditor& graph = display.Editor();
  Place(graph, {0, 0}, {447, 223});
  graph.Relayout();
  ZBandLimitParameter& limit = *multiband.BandLimitParameters[0];
  ZCrossoverDisplay::Marker& marker = display.MarkerAt(0);
  const int32_t x = static_cast<int32_t>(marker.ToPixelX(marker.ValueToAxis(marker.Store)));
  const int32_t y = (graph.PlotRect.y1 + graph.PlotRect.y2) / 2;
  ZInputEvent away = Event(ZInputEvent::kLeftDoubleClick, {x + 60, y});
  graph.OnEvent(away);
  EXPECT_EQ(display.ToolWindow(), nullptr);
  ZInputEvent click = Event(ZInputEvent::kLeftDoubleClick, {x, y});
  graph.OnEvent(click);
  auto* dialog = dynamic_cast<ZValueTextDialog*>(display.ToolWindow());
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->id.ToUtf8(), "ValueByText");
  EXPECT_EQ(dialog->TextField().GetText().ToUtf8(), limit.NormalizedToText(limit.GetNormalized()).ToUtf8());
  ASSERT_EQ(dialog->PanelArea().children.size(), 1u);
  EXPECT_EQ(dialog->PanelArea().children[0]->id.ToUtf8(), "NoteToFrequency");
  dialog->TextField().SetText(ZString("1 kHz"));
  dialog->okButton->Click({});
  ZEventQueue::Global().ExecutePendingEvents();
  EXPECT_NEAR(limit.GetValue().Get(), 3.0, 1e-9);

  rack->Select(nullptr);
  EXPECT_EQ(multiband.Analyzer.GetViewCount(), 0);
  rack.reset();
  made->Uninitialize();
}

TEST_F(ZRackWindowOwnGuiObject, AModulatorsPanelShowsItsParametersAndMetersThatMoveWithASignal) {
  ZRackWindow& rack = OpenRack();
  ZRackTreeItem& item = static_cast<ZRackTreeItem&>(*rack.RootItem().GetChild(7));
  ASSERT_NE(item.Modulator(), nullptr);
  auto& lfo = static_cast<ZAudioPlugin::ZLFO&>(*product_->LFOList[0]);
  ASSERT_EQ(item.Modulator(), &lfo);
  EXPECT_EQ(item.Record(), nullptr);
  EXPECT_FALSE(item.Rename(ZString("Wobble")));

  rack.Select(&item);
  ASSERT_NE(rack.Panel(), nullptr);
  EXPECT_EQ(rack.Panel()->Modulator(), &lfo);
  const std::vector<ZParameter*> parameters = ZModulePanel::ModulatorParameters(*product_, lfo);
  ASSERT_FALSE(parameters.empty());
  EXPECT_EQ(rack.Panel()->Entries().size(), parameters.size());
  EXPECT_NE(rack.Panel()->ControlOf(lfo.Enabled), nullptr);
  // One tab per section of the modulator's group, the first shown.
  ASSERT_EQ(rack.Panel()->TabSets().size(), 1u);
  const ZModulePanel::TabSet& sections = rack.Panel()->TabSets()[0];
  EXPECT_GT(sections.tabs->TabCount(), 2);
  std::vector<std::string> captions;
  for (int32_t t = 0; t < sections.tabs->TabCount(); ++t) {
    captions.push_back(sections.tabs->GetTab(t).caption.GetText().ToUtf8());
  }
  EXPECT_NE(std::find(captions.begin(), captions.end(), "Modulators - Mod 1"), captions.end())
      << "the group's own parameters";
  std::sort(captions.begin(), captions.end());
  EXPECT_EQ(std::adjacent_find(captions.begin(), captions.end()), captions.end())
      << "one a section";
  EXPECT_TRUE(rack.Panel()->Groups()[static_cast<size_t>(sections.groups[0])].panel->HasFlag(
      ZControlFlag::Visible));
  EXPECT_FALSE(rack.Panel()->Groups()[static_cast<size_t>(sections.groups[1])].panel->HasFlag(
      ZControlFlag::Visible));

  ASSERT_EQ(rack.Panel()->Displays().size(), 6u);
  // The follower's transfer rises from its "Level Min" to its "Level Max" marker and follows
  // the parameters at the next tick.
  auto& transfer = dynamic_cast<ZModulatorTransferDisplay&>(*rack.Panel()->Displays()[2]);
  const double levelMin = lfo.Follower.LevelMin.GetValue().Get();
  const double levelMax = lfo.Follower.LevelMax.GetValue().Get();
  lfo.Follower.LevelMin.GetValue().Set(-60.0);
  lfo.Follower.LevelMax.GetValue().Set(-20.0);
  rack.Tick();
  EXPECT_DOUBLE_EQ(transfer.MarkerPosition(0), ZLevelMarkerLayer::PositionOfLevel(-60.0));
  EXPECT_DOUBLE_EQ(transfer.MarkerPosition(1), ZLevelMarkerLayer::PositionOfLevel(-20.0));
  for (const auto& [db, out] : {std::pair{-70.0, 0.0}, std::pair{-40.0, 0.5}, std::pair{-10.0, 1.0}}) {
    EXPECT_NEAR(transfer.OutputAt(ZLevelMarkerLayer::PositionOfLevel(db)), out, 1e-9) << db;
  }
  lfo.Follower.LevelMin.GetValue().Set(levelMin);
  lfo.Follower.LevelMax.GetValue().Set(levelMax);
  // The ADSR's drawn shapes are its own envelopes; an edit asks for a new render.
  auto& adsr = dynamic_cast<ZModulatorADSRDisplay&>(*rack.Panel()->Displays()[4]);
  EXPECT_EQ(adsr.Shape(ZModulatorADSRDisplay::kAttack).GetEnvelope(), &lfo.Envelope.ADSR.CustomAttack);
  EXPECT_EQ(adsr.Shape(ZModulatorADSRDisplay::kRelease).GetEnvelope(),
            &lfo.Envelope.ADSR.CustomRelease);
  lfo.Envelope.ADSR.Dirty.store(false);
  adsr.Shape(ZModulatorADSRDisplay::kAttack).NotifyChanged();
  EXPECT_TRUE(lfo.Envelope.ADSR.Dirty.load());
  // The shape's editor edits the modulator's own generator.
  auto& shape = dynamic_cast<ZModulatorShapeDisplay&>(*rack.Panel()->Displays()[5]);
  EXPECT_TRUE(shape.IsAttached());
  const int32_t listening = lfo.Shape.EventChanged.ListenerCount();
  const double shapeBefore = lfo.Shape.Settings.Shape.Shape;
  const char* other = shapeBefore == 13.0 ? "sin" : "saw";
  dynamic_cast<ZButton&>(*shape.Editor().FindDescendant(ZString::FromCString(other))).Click({0, 0});
  ZEventQueue::Global().ExecutePendingEvents();
  EXPECT_EQ(lfo.Shape.Settings.Shape.Shape, shapeBefore == 13.0 ? 5.0 : 13.0);
  auto& follower = dynamic_cast<ZModulatorMetersDisplay&>(*rack.Panel()->Displays()[0]);
  EXPECT_TRUE(follower.IsAttached());
  std::vector<float> signal(2048);
  for (size_t i = 0; i < signal.size(); ++i) signal[i] = (i % 64) < 32 ? 0.5f : -0.5f;
  const float* channels[] = {signal.data()};
  // The time graph instead of the bars.
  ASSERT_TRUE(follower.BarView().IsVisibleInTree());
  EXPECT_FALSE(follower.TimeGraphView().IsVisibleInTree());
  follower.ModeSwitch().SetState(ZCheckStateRef::Of(1));
  follower.ModeSwitch().changeEvents[0].Post(&ZEventQueue::Global(),
                                             {nullptr, &follower.ModeSwitch(), nullptr});
  ZEventQueue::Global().ExecutePendingEvents();
  EXPECT_TRUE(follower.Host().timeGraphMode->load());
  EXPECT_FALSE(follower.BarView().IsVisibleInTree());
  EXPECT_TRUE(follower.TimeGraphView().IsVisibleInTree());
  // The audio side's calls: the section's level and output.
  lfo.Follower.Meters.Feeds[0].FeedAudio(channels, static_cast<int32_t>(signal.size()), 1);
  lfo.Follower.Meters.Feeds[2].FeedAudio(channels, static_cast<int32_t>(signal.size()), 1);
  rack.Tick();
  EXPECT_GT(follower.Position(0), 0.5) << "-6 dB on an 80 dB travel";
  EXPECT_GT(follower.Position(2), 0.2);
  EXPECT_EQ(follower.Position(1), 0.0) << "nothing fed";
  // The time graph under the bars: one curve per meter, its newest values from the signal.
  const auto& curves = follower.Host().GraphMeters();
  ASSERT_EQ(curves.size(), 3u);
  const std::vector<float>& level = curves[0]->Layer().History();
  const std::vector<float>& idle = curves[1]->Layer().History();
  ASSERT_FALSE(level.empty());
  EXPECT_GT(*std::max_element(level.begin(), level.end()), 0.5f);
  EXPECT_EQ(*std::max_element(idle.begin(), idle.end()), 0.0f);

  rack.Select(nullptr);
  for (const ZLFOMeterFeed& feed : lfo.Follower.Meters.Feeds) EXPECT_FALSE(feed.IsAttached());
  for (const ZLFOMeterFeed& feed : lfo.Envelope.Meters.Feeds) EXPECT_FALSE(feed.IsAttached());
  EXPECT_EQ(lfo.Shape.EventChanged.ListenerCount(), listening - 1) << "the editor stopped listening";
  // Opened again, the feeds attach again.
  rack.Select(&item);
  auto& again = dynamic_cast<ZModulatorMetersDisplay&>(*rack.Panel()->Displays()[0]);
  EXPECT_TRUE(again.IsAttached());
  lfo.Follower.Meters.Feeds[0].FeedAudio(channels, static_cast<int32_t>(signal.size()), 1);
  rack.Tick();
  EXPECT_GT(again.Position(0), 0.5);

  // The section kept the mode ("Meters2") for this panel and the stored settings.
  EXPECT_TRUE(again.Host().timeGraphMode->load());
  EXPECT_EQ(again.ModeSwitch().GetState(), 1);
  EXPECT_TRUE(again.TimeGraphView().IsVisibleInTree());
  ZXMLItem section(ZString("Envelope"));
  lfo.Follower.Meters.TimeGraph.StoreSubItem(ZStoreContext{ZStoreContext::kStoring, &section},
                                             ZString("Meters2"));
  const ZXMLItem* meters2 = section.FindSubItem(ZString("Meters2"));
  ASSERT_NE(meters2, nullptr);
  EXPECT_EQ(meters2->GetAttributeText(ZXMLKey("Mode"), ZString()).ToUtf8(), "1");
  again.SetTimeGraphMode(false);
  EXPECT_TRUE(again.BarView().IsVisibleInTree());
  EXPECT_FALSE(again.TimeGraphView().IsVisibleInTree());

  // The check box is the modulator's "Enabled" switch.
  const bool enabled = lfo.Enabled.IsOn();
  rack.Tree().ToggleCheck(item);
  ZEventQueue::Global().ExecutePendingEvents();
  EXPECT_NE(lfo.Enabled.IsOn(), enabled);
  rack.Tree().ToggleCheck(item);
  ZEventQueue::Global().ExecutePendingEvents();
  EXPECT_EQ(lfo.Enabled.IsOn(), enabled);
  rack.Select(nullptr);
}

// One panel of each kind (equaliser, crossover, modulator, plain parameters) in the product's
// skin, presented through the window system at the editor's zooms 1 and 2.
TEST_F(ZRackWindowOwnGuiObject, OnePanelOfEachKindMatchesTheStoredImagesAtZoomOneAndTwo) {
  const ProductModuleRef resources;  // the skin comes from the product's resource block
  // A product of its own: the other tests leave the shared one edited.
  std::unique_ptr<ZAudioPlugin> made = CreatePlugin(producttest::Context());
  auto& fresh = dynamic_cast<CustomPlugin&>(*made);
  RecordingHost host;
  host.AttachPlugin(std::move(made), ZString("VST3"));
  ZRackWindow& rack = *new ZRackWindow(root.get(), fresh, state, nullptr);
  ZAudioPlugin* equalizer = nullptr;
  ZAudioPlugin* crossover = nullptr;
  ZAudioPlugin* plain = nullptr;
  Walk(rack.RootItem(), [&](ZRackTreeItem& item) {
    if (item.Modulator() != nullptr) return;
    ZAudioPlugin& plugin = item.Plugin();
    if (equalizer == nullptr && dynamic_cast<ZDynamicEq*>(&plugin) != nullptr) equalizer = &plugin;
    if (crossover == nullptr && dynamic_cast<ZCrossover*>(&plugin) != nullptr) crossover = &plugin;
    if (plain == nullptr && dynamic_cast<ZRatio*>(&plugin) != nullptr) plain = &plugin;
  });
  delete &rack;  // before the product it shows
  ASSERT_TRUE(equalizer != nullptr && crossover != nullptr && plain != nullptr);
  auto& lfo = static_cast<ZAudioPlugin::ZLFO&>(*fresh.LFOList[0]);
  struct Kind {
    const char* name;
    std::function<ZModulePanel*(ZControl*)> make;
  };
  const Kind kinds[] = {
      {"equalizer", [&](ZControl* p) { return new ZModulePanel(p, *equalizer); }},
      {"crossover", [&](ZControl* p) { return new ZModulePanel(p, *crossover); }},
      {"modulator", [&](ZControl* p) { return new ZModulePanel(p, fresh, lfo); }},
      {"ratio", [&](ZControl* p) { return new ZModulePanel(p, *plain); }},
  };
  for (const int32_t zoom : {1, 2}) {
    ZStyle& skin = ProductStyle(zoom);
    for (const Kind& kind : kinds) {
      SCOPED_TRACE(std::string(kind.name) + " at " + std::to_string(zoom) + "x");
      ZControl window(nullptr, ZString("Panel"));
      window.ownStyle = &skin;
      window.size = {560 * zoom, 420 * zoom};
      (new ZStackLayout(window, 1))->Attach(*kind.make(&window));
      system.CreateNativeWindow(window, ZString("Panel"), false, {0, 0}, window.size, false);
      window.SetFlag(ZControlFlag::Visible, true);
      window.UpdateWindow();
      window.InvalidateAll();
      const size_t frames = fake.Frames().size();
      fake.Advance(windows.TickPeriod());
      system.Timers().RunDue(fake.NowMs());
      system.ProcessPendingMessages();
      ASSERT_GT(fake.Frames().size(), frames);
      const ZFakeWindowServices::Frame& frame = fake.Frames().back();
      ZBitmap painting(ZSize{frame.width, frame.height});
      // The window shows the buffer opaque, whatever its alpha bytes hold.
      std::transform(frame.pixels.begin(), frame.pixels.end(), painting.Pixels(),
                     [](uint32_t pixel) { return pixel | 0xFF000000u; });
      ExpectGoldenImage(painting, std::string("rack-panel-") + kind.name + "-" +
                                      std::to_string(zoom) + "x", "editor");
      system.DestroyNativeWindow(window);
    }
  }
}

// The equaliser graph's right level labels end before its vertical zoom bar begins, in the
// product's skin at the editor's zooms 1 and 2: each text, from where it starts past the plot,
// is narrower than the room left to the bar.
TEST_F(ZRackWindowOwnGuiObject, TheEqualizersRightLabelsStayClearOfItsZoomBar) {
  const ProductModuleRef resources;
  ZDynamicEq* equalizer = nullptr;
  {
    ZRackWindow& rack = OpenRack();
    Walk(rack.RootItem(), [&](ZRackTreeItem& item) {
      if (equalizer == nullptr && item.Modulator() == nullptr)
        equalizer = dynamic_cast<ZDynamicEq*>(&item.Plugin());
    });
    delete &rack;
  }
  ASSERT_NE(equalizer, nullptr);
  for (const int32_t zoom : {1, 2}) {
    SCOPED_TRACE(std::to_string(zoom) + "x");
    ZStyle& skin = ProductStyle(zoom);
    ZControl window(nullptr, ZString("Panel"));
    window.ownStyle = &skin;
    window.size = {560 * zoom, 420 * zoom};
    auto* panel = new ZModulePanel(&window, *equalizer);  // a child: the window owns it
    (new ZStackLayout(window, 1))->Attach(*panel);
    system.CreateNativeWindow(window, ZString("Panel"), false, {0, 0}, window.size, false);
    window.SetFlag(ZControlFlag::Visible, true);
    window.UpdateWindow();
    ZGraphEditor* graph = nullptr;
    for (const auto& display : panel->Displays())
      if (auto* shown = dynamic_cast<ZEqualizerDisplay*>(display.get())) graph = &shown->Editor();
    ASSERT_NE(graph, nullptr);
    ASSERT_NE(graph->Options & ZGraphEditor::kRightLabels, 0u);
    const ZZoomer& bar = graph->ZoomerY();
    ASSERT_TRUE(bar.IsVisibleInTree());
    ZFont* font = skin.GetFont(ZGraphEditor::kLabelFont, graph, 0);
    ASSERT_NE(font, nullptr);
    const int32_t start =
        graph->windowPosition.x + graph->PlotRect.x2 + ZGraphEditor::kRightLabelOffset;
    // Every whole decibel of the axis: the labels shown are among them or as wide.
    ZString text;
    for (double level = graph->RangeRightY.min; level <= graph->RangeRightY.max; level += 1.0) {
      graph->FormatRightY(text, level);
      EXPECT_LT(start + font->GetTextWidth(text) - 1, bar.windowPosition.x) << text.ToUtf8();
    }
    system.DestroyNativeWindow(window);
  }
}

// The labels a graph's axis scale gives, in their order.
std::vector<std::string> AxisLabels(ZGraphScaleInterface* axis) {
  std::vector<std::string> labels;
  if (auto* scale = dynamic_cast<ZGraphScale*>(axis)) {
    for (const auto& tick : scale->Ticks)
      if (!tick->label.IsEmpty()) labels.push_back(tick->label.GetText().ToUtf8());
  }
  return labels;
}

bool Holds(const std::vector<std::string>& labels, const std::string& label) {
  return std::find(labels.begin(), labels.end(), label) != labels.end();
}

// Each graph of a module panel labels its axes with its quantities in their units, and shows so
// in the product's skin at the editor's zooms 1 and 2.
TEST_F(ZRackWindowOwnGuiObject, EachModuleGraphLabelsItsAxesInTheirUnits) {
  const ProductModuleRef resources;
  ZCabinet* cabinet = nullptr;
  ZDynamics* dynamics = nullptr;
  ZSurgePress* press = nullptr;
  ZSurgeSieve* sieve = nullptr;
  {
    ZRackWindow& rack = OpenRack();
    Walk(rack.RootItem(), [&](ZRackTreeItem& item) {
      if (item.Modulator() != nullptr) return;
      ZAudioPlugin& plugin = item.Plugin();
      if (cabinet == nullptr) cabinet = dynamic_cast<ZCabinet*>(&plugin);
      if (dynamics == nullptr && typeid(plugin) == typeid(ZDynamics))
        dynamics = static_cast<ZDynamics*>(&plugin);
      if (press == nullptr) press = dynamic_cast<ZSurgePress*>(&plugin);
      if (sieve == nullptr) sieve = dynamic_cast<ZSurgeSieve*>(&plugin);
    });
    delete &rack;
  }
  ASSERT_TRUE(cabinet != nullptr && dynamics != nullptr && press != nullptr && sieve != nullptr);
  struct Graph {
    const char* name;
    std::function<std::unique_ptr<ZGraphDisplay>(ZControl&)> make;
    const char* x;  // a label each axis shows
    const char* y;
  };
  const Graph graphs[] = {
      {"cabinet-profile",
       [&](ZControl& slot) { return std::make_unique<ZCabinetProfileDisplay>(slot, *cabinet); },
       "1k", "-40 dB"},
      {"programmable-filter-response",
       [&](ZControl& slot) { return std::make_unique<ZSurgeSieveDisplay>(slot, *sieve); }, "100",
       "20 dB"},
      {"compressor-transfer",
       [&](ZControl& slot) { return std::make_unique<ZSurgePressDisplay>(slot, *press); },
       "-12 dB", "-12 dB"},
      {"dynamics-shape",
       [&](ZControl& slot) { return std::make_unique<ZDynamicsShapeDisplay>(slot, *dynamics); },
       "-6 dB", "0 dB"},
  };
  for (const int32_t zoom : {1, 2}) {
    ZStyle& skin = ProductStyle(zoom);
    for (const Graph& graph : graphs) {
      SCOPED_TRACE(std::string(graph.name) + " at " + std::to_string(zoom) + "x");
      ZControl window(nullptr, ZString("Graph"));
      window.ownStyle = &skin;
      window.size = {520 * zoom, 340 * zoom};
      auto* slot = new ZControl(&window, ZString("Displays"));  // a child: the window owns it
      slot->SetFlag(ZControlFlag::Visible, true);
      (new ZStackLayout(window, 1))->Attach(*slot);
      new ZGridLayout(*slot, 1);
      const std::unique_ptr<ZGraphDisplay> display = graph.make(*slot);
      EXPECT_TRUE(Holds(AxisLabels(display->Editor().AxisScaleX), graph.x));
      EXPECT_TRUE(Holds(AxisLabels(display->Editor().AxisScaleY), graph.y));
      system.CreateNativeWindow(window, ZString("Graph"), false, {0, 0}, window.size, false);
      window.SetFlag(ZControlFlag::Visible, true);
      window.UpdateWindow();
      window.InvalidateAll();
      fake.Advance(windows.TickPeriod());
      system.Timers().RunDue(fake.NowMs());
      system.ProcessPendingMessages();
      const ZFakeWindowServices::Frame& frame = fake.Frames().back();
      ZBitmap painting(ZSize{frame.width, frame.height});
      std::transform(frame.pixels.begin(), frame.pixels.end(), painting.Pixels(),
                     [](uint32_t pixel) { return pixel | 0xFF000000u; });
      ExpectGoldenImage(painting, std::string("rack-graph-") + graph.name + "-" +
                                      std::to_string(zoom) + "x", "editor");
      system.DestroyNativeWindow(window);
    }
  }
  // The impulse's time axis follows the impulse a build publishes; its values are the waveform's.
  ZControl slot(nullptr, ZString("Displays"));
  new ZGridLayout(slot, 1);
  ZCabinetImpulseDisplay impulse(slot, *cabinet);
  impulse.ImpulseChanged(0.05);
  const std::vector<std::string> times = AxisLabels(impulse.Editor().AxisScaleX);
  EXPECT_TRUE(Holds(times, "0 s") && Holds(times, "50ms")) << ::testing::PrintToString(times);
  EXPECT_TRUE(Holds(AxisLabels(impulse.Editor().AxisScaleY), "-100%"));
}

// The product's style places a check box's caption past the box and its mark: the box's frame
// border (2) and content offset (4), each with half of the mark's width (14) and the space
// after it (3) added, so x = 2 + 9 + 4 + 9.
TEST_F(ZRackWindowOwnGuiObject, ACheckBoxCaptionStartsPastItsMark) {
  const ProductModuleRef resources;
  ZStyle& skin = ProductStyle(1);
  ZControl window(nullptr, ZString("Panel"));
  window.ownStyle = &skin;
  window.size = {200, 40};
  auto* box = new ZCheckBox(&window, ZString("Box"), ZCaptionRef(), ZCheckStateRef::Of(1));
  (new ZStackLayout(window, 1))->Attach(*box);
  system.CreateNativeWindow(window, ZString("Panel"), false, {0, 0}, window.size, false);
  window.SetFlag(ZControlFlag::Visible, true);
  window.UpdateWindow();
  EXPECT_EQ(box->clientRect.x1, 24);
  EXPECT_EQ(box->clientRect.x2, box->size.x - 1 - 11 + 13);
  system.DestroyNativeWindow(window);
}

TEST_F(ZRackWindowOwnGuiObject, EveryPanelOpensAndClosesRepeatedlyAndLeavesNoDisplayAttached) {
  ZRackWindow& rack = OpenRack();
  std::vector<ZRackTreeItem*> modules;  // and the modulators
  Walk(rack.RootItem(), [&](ZRackTreeItem& item) { modules.push_back(&item); });
  int32_t displays = 0;
  for (int round = 0; round < 20; ++round) {
    for (ZRackTreeItem* item : modules) {
      rack.Select(item);
      rack.Tick();
      displays += static_cast<int32_t>(rack.Panel()->Displays().size());
    }
    rack.Select(nullptr);
    EXPECT_EQ(rack.Panel(), nullptr);
  }
  EXPECT_GT(displays, 0);
  for (ZRackTreeItem* item : modules) {
    if (auto* eq = dynamic_cast<ZDynamicEq*>(&item->Plugin())) {
      EXPECT_EQ(eq->Equalizer.GraphView, nullptr);
      EXPECT_EQ(eq->Equalizer.LevelDisplay, nullptr);
    }
    if (ZAudioPlugin::ZLFO* lfo = item->Modulator()) {
      for (const ZLFOMeterFeed& feed : lfo->Follower.Meters.Feeds) EXPECT_FALSE(feed.IsAttached());
    }
  }
}

}  // namespace
