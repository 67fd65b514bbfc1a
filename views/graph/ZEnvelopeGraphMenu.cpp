#include "views/graph/ZEnvelopeGraphMenu.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "core/ZException.h"
#include "core/ZLibraryContext.h"
#include "core/ZStringFormatter.h"
#include "dsp/curves/ZEnvelope.h"
#include "gui/ZButtonBase.h"
#include "gui/ZToolButton.h"
#include "gui/layouts/ZLineLayout.h"
#include "values/ZCaption.h"
#include "views/graph/ZEnvelopeGraph.h"
#include "views/graph/ZEnvelopeTypeIcons.h"
#include "views/graph/ZGraphEditor.h"
#include "widgets/controls/ZCheckBox.h"
#include "widgets/controls/ZPanel.h"
#include "widgets/editors/ZSelector.h"
#include "widgets/menus/ZMenu.h"
#include "widgets/menus/ZMenuItem.h"
#include "widgets/presets/ZPresetBar.h"

namespace {

const ZEnvelopeMenuWindows* gWindows = nullptr;

ZString Text(const char* utf8) { return ZString::FromUtf8(utf8); }

ZString Joined(ZString first, const ZString& second) {
  first.Append(second);
  return first;
}

constexpr const char* kMenuHelp =
    "<name>Envelope graph menu</name> provides additional features which are used to edit the "
    "graph. Open the menu using right mouse button in the graph. Please note that if you select "
    "some points in the graph, or click on a point for example, the menu will be different and "
    "will cover only those features related to the selected set of points.";
constexpr const char* kSnapDescription =
    "In snap to grid mode most operations are moved to the nearest grid.";
constexpr const char* kCsvFormat =
    " CSV file is a simple text format, which has multiple lines with X and Y coordinates "
    "delimited by ';'. For example: <p>0.275;0.2<p>0.438;0.5<p>0.775;0.67";

}  // namespace

void ZEnvelopeMenuWindows::Install(const ZEnvelopeMenuWindows* windows) noexcept {
  gWindows = windows;
}

const ZEnvelopeMenuWindows& ZEnvelopeMenuWindows::Current() {
  return gWindows != nullptr ? *gWindows : Standard();
}

ZEnvelopeGraphMenu::ZEnvelopeGraphMenu(ZGraphEditor& owner, ZEnvelopeGraph& layer,
                                       ZPoint insertAt, std::vector<int32_t> points, bool insert)
    : ZPopupWindow(owner, ZString("EnvelopeMenu")),
      owner(owner),
      envelope(layer.Envelope),
      layer(layer),
      insertPosition(insertAt),
      commands_(layer, std::move(points)) {
  try {
    Build(insert);
  } catch (const ZException&) {
    // The window keeps what was built.
  } catch (...) {
    ZReportSystemException(ZString("ZEnvelopeGraphMenu::ZEnvelopeGraphMenu"));
  }
}

ZEnvelopeGraphMenu::~ZEnvelopeGraphMenu() = default;

void ZEnvelopeGraphMenu::Build(bool insert) {
  presets.SetFolder(&layer, ZString("zenvelope"), this, ZString());
  presets.PresetLoaded.AddListener(this, &ZEnvelopeGraphMenu::OnPresetLoaded);
  ZPresetBar::CreateEditorBar(presets, *this);
  SetHelpText(Text(kMenuHelp));
  if (envelope == nullptr) return;

  const std::vector<int32_t>& listed = commands_.Points();
  const int32_t n = static_cast<int32_t>(listed.size());
  for (const int32_t i : listed)
    if (envelope->GetPoint(i).Is(ZControlPoint::kLocked)) ++lockedCount;
  const int32_t count = envelope->GetPointCount();
  if (n == count)
    SetCaption(ZString("Properties of all points"), 2);
  else if (n == 1)
    SetCaption(ZString("Point properties"), 2);
  else
    SetCaption(ZStringFormatter("Properties of {0} points").AppendInt(n).GetOutput(), 2);
  controlType = kWindow;
  AttachCloseButton(ZCaptionRef());

  // Row 1: drawing mode and the lock.
  ZLayout& row1 = NewRow(*this);
  drawingMode = new ZCheckBox(this, ZString("DrawingMode"), ZString("Drawing mode"),
                              Text("Drawing mode hides smoothing and curvatures and lets you "
                                   "draw the shape."),
                              ZCheckStateRef::Of(envelope->DrawingMode ? 1 : 0));
  drawingMode->changeEvents[0].AddListener(this, &ZEnvelopeGraphMenu::OnGlobalChange);
  row1.AddControl(*drawingMode);
  locked = new ZCheckBox(this, ZString("Locked"), ZString("Locked"),
                         Text("Locked points cannot be moved or changed."),
                         ZCheckStateRef::Of(n > 0 && lockedCount == n ? 1 : 0));
  locked->changeEvents[0].AddListener(this, &ZEnvelopeGraphMenu::OnLockChange);
  row1.AddControl(*locked);

  // Row 2: the snap boxes, each with its grid-units button inside.
  ZLayout& row2 = NewRow(*this);
  auto snapBox = [&](const char* id, const char* title, bool on, const char* button,
                     int32_t icon, int32_t axis) {
    auto* box = new ZCheckBox(this, Text(id), Text(title), Text(kSnapDescription),
                              ZCheckStateRef::Of(on ? 1 : 0));
    box->SetHelpText(ZStringFormatter("<name>{0}</name> activates the snap to grid feature. "
                                      "Alternatively you can press <control>Alt</control> while "
                                      "dragging a point or selection.")
                         .AppendString(Text(title))
                         .GetOutput());
    box->changeEvents[0].AddListener(this, &ZEnvelopeGraphMenu::OnGlobalChange);
    row2.AddControl(*box);
    auto* units = new ZButton(box, Text(button), ZCaptionRef::FromIcon(icon, 0),
                              ZClickHandler(this, &ZEnvelopeGraphMenu::OnGridUnits));
    units->valueWord = static_cast<uint64_t>(axis);
    (new ZSideLayout(*box, ZSideLayout::kRight))->AddControl(*units);
    return box;
  };
  snapToGridX = snapBox("SnaptogridX", "Snap to grid X", envelope->SnapToGridX, "SnapX",
                        kSnapXIcon, 0);
  snapToGridY = snapBox("SnaptogridY", "Snap to grid Y", envelope->SnapToGridY, "SnapY",
                        kSnapYIcon, 1);

  // Row 3: insert, step sequencer, clear.
  ZLayout& row3 = NewRow(*this);
  if (insert) {
    insertButton = &AddButton(row3, "Insert", "Insert points",
                              "<name>Insert point</name> button creates a point at mouse "
                              "position.",
                              nullptr);
    insertButton->modalValue = kInsertResult;
    insertButton->SetEnabled(count < layer.MaxPointCount);
  }
  ZButton& steps = AddButton(row3, "StepSequencer", "Step sequencer",
                            "<name>Step sequencer</name> button generates the envelope from "
                            "step sequencer.",
                            &ZEnvelopeGraphMenu::OnStepSequencer);
  if (n >= 1) {
    clearButton = &AddButton(row3, "", "Clear points",
                             "<name>Clear points</name> button deletes all points.", nullptr);
    clearButton->modalValue = kClearResult;
    clearButton->SetEnabled(count > layer.MinPointCount);
  }
  for (ZButton* button : {insertButton, &steps, clearButton})
    if (button != nullptr) button->SetFontIndex(kButtonFont);

  // Row 4: point commands and the windows of other editors.
  ZLayout& row4 = NewRow(*this);
  if (n >= 3)
    distributeButton = &AddButton(row4, "", "Distribute points",
                                  "<name>Distribute points</name> button makes all points "
                                  "equally spaced.",
                                  &ZEnvelopeGraphMenu::OnDistribute);
  if (n >= 1) {
    AddButton(row4, "", "Randomize",
              "<name>Randomize</name> button slightly modifies the Y coordinates.",
              &ZEnvelopeGraphMenu::OnRandomize);
    AddButton(row4, "", "Mirror X",
              "<name>Mirror X</name> button inverts the X coordinates of all points.",
              &ZEnvelopeGraphMenu::OnInvertX);
    AddButton(row4, "", "Mirror Y",
              "<name>Mirror Y</name> button inverts the Y coordinates of all points.",
              &ZEnvelopeGraphMenu::OnInvertY);
  }
  AddButton(row4, "", "Export CSV", "", &ZEnvelopeGraphMenu::OnExportCSV)
      .SetHelpText(Joined(ZString("<name>Export CSV</name> feature lets you export the graph to "
                                  "a CSV file."),
                          Text(kCsvFormat)));
  AddButton(row4, "", "Import CSV", "", &ZEnvelopeGraphMenu::OnImportCSV)
      .SetHelpText(Joined(ZString("<name>Import CSV</name> feature lets you select a CSV file "
                                  "and imports the graph points from it."),
                          Text(kCsvFormat)));
  AddButton(row4, "", "Expression evaluator", "", &ZEnvelopeGraphMenu::OnExpressionEvaluator)
      .SetHelpText(Joined(
          Text("<name>Expression evaluator</name> lets you generate points based on a mathematic "
               "formula. The only input variable is 'x', so as an example you may write "
               "'ln(x^3 + 1) - sin(x*x)'.<p><p>"),
          ZLibraryContext::Get().builtInTexts.ExpandMacros(ZString("F_Expressions"))));
  AddButton(row4, "", "Analyse audio",
            "<name>Analyse audio</name> lets you analyse a portion of an audio file at specified "
            "intervals, extract its level envelope and use those levels to construct the graph's "
            "curve.",
            &ZEnvelopeGraphMenu::OnAnalyseAudio);

  if (n >= 1) BuildPanels();
}

void ZEnvelopeGraphMenu::BuildPanels() {
  const ZControlPoint& first = envelope->GetPoint(commands_.Points().front());
  const int32_t scale = std::max(1, GetStyle() != nullptr ? GetStyle()->ScaleX(1) : 1);

  auto* curvature = new ZPanel(this, ZString("Curvature"), true);
  curvature->SetCaption(ZString("Curvature"), 1);
  NewRow(*this).AddControl(*curvature);
  curvatureSelector = new ZSelector(curvature, ZString("Value"));
  for (int32_t type = 0; type < ZControlPoint::kTypeCount; ++type) {
    ZCaptionRef item = ZCaptionRef::FromText(ZControlPoint::TypeName(type), 0);
    // The icons live for the process, so the caption need not own its mask.
    item.Modify().SetAlphaMask(
        const_cast<ZAlphaMask*>(&ZEnvelopeTypeIcons::Get(type, std::min(scale, 8))), -1);
    curvatureSelector->AddItem(item);
  }
  curvatureSelector->SetSelection(first.type, false);
  curvatureSelector->changeEvents[0].AddListener(this, &ZEnvelopeGraphMenu::OnCurvatureChange);
  NewRow(*curvature).AddControl(*curvatureSelector);
  AddDescribedButton(*curvature, "Clear curvature",
                     "Sets the curvature to the default value, a straight line.",
                     &ZEnvelopeGraphMenu::OnClearCurvature);
  integralCurvature = &AddToggle(
      *curvature, "IntegralCurvature", "Integral curvature",
      "<name>Integral curvature</name> makes the multi-curvature modes such as rectangles always "
      "have an integral number of items, e.g. 1, 2, 3, ... rectangles. If you disable this, it "
      "will be also possible to have for example 2.3 rectangles, which will however cause a "
      "discontinuity.",
      first.Is(ZControlPoint::kIntegralCurvature), &ZEnvelopeGraphMenu::OnIntegralCurvature);

  auto* smoothing = new ZPanel(this, ZString("Smoothing"), true);
  smoothing->SetCaption(ZString("Smoothing"), 1);
  NewRow(*this).AddControl(*smoothing);
  lockSides = &AddToggle(*smoothing, "LockSides", "Lock sides",
                         "<name>Lock sides</name> makes the smoothing factor equal on both sides.",
                         first.Is(ZControlPoint::kLockSides),
                         &ZEnvelopeGraphMenu::OnLockSidesChange);
  proportional = &AddToggle(
      *smoothing, "Proportional", "Proportional",
      "<name>Proportional</name> makes the smoothing area size defined by the smaller side.",
      first.Is(ZControlPoint::kProportional), &ZEnvelopeGraphMenu::OnProportionalChange);
  fasterSmoothing = &AddToggle(
      *smoothing, "FasterSmoothness", "Faster smoothing",
      "<name>Faster smoothing</name> enables slightly faster algorithm, which can however often "
      "cause unnecessary curving.",
      first.smoothingType != 0, &ZEnvelopeGraphMenu::OnSmoothnessCheckChange);
  AddDescribedButton(*smoothing, "Clear smoothing",
                     "Sets the smoothing length to zero, thus smoothing is disabled.",
                     &ZEnvelopeGraphMenu::OnClearSmoothing);
}

ZLayout& ZEnvelopeGraphMenu::NewRow(ZControl& parent) {
  return *new ZSideLayout(parent, ZSideLayout::kTop);  // owned by the parent's layouts
}

ZButton& ZEnvelopeGraphMenu::AddButton(ZLayout& row, const char* id, const char* caption,
                                       const char* help,
                                       void (ZEnvelopeGraphMenu::*handler)(ZClickEventPayload*)) {
  auto* button = new ZButton(this, Text(id), ZCaptionRef::FromText(caption, kCaptionFlags),
                             handler != nullptr ? ZClickHandler(this, handler) : ZClickHandler());
  if (*help != 0) button->SetHelpText(Text(help));
  row.AddControl(*button);
  return *button;
}

ZToolButton& ZEnvelopeGraphMenu::AddToggle(
    ZControl& panel, const char* name, const char* caption, const char* help, bool on,
    void (ZEnvelopeGraphMenu::*handler)(ZToolButtonPayload*)) {
  bool& state = handler == &ZEnvelopeGraphMenu::OnIntegralCurvature ? integralOn_
                : handler == &ZEnvelopeGraphMenu::OnLockSidesChange ? lockSidesOn_
                : handler == &ZEnvelopeGraphMenu::OnProportionalChange ? proportionalOn_
                                                                       : fasterOn_;
  state = on;
  auto toggle = std::make_unique<ZToolButton>(
      Text(name), ZCaptionRef::FromText(caption, kCaptionFlags), true, &state);
  toggle->helpText = Text(help);
  toggle->clickEvent.AddListener(this, handler);
  ZToolButton& added = *toggle;
  panel.AddSubObject(std::move(toggle));
  return added;
}

ZButton& ZEnvelopeGraphMenu::AddDescribedButton(
    ZControl& panel, const char* title, const char* description,
    void (ZEnvelopeGraphMenu::*handler)(ZClickEventPayload*)) {
  ZCaptionRef face;
  face.Modify().SetMarkup(ZStringFormatter("<p><b>{0}</b><p>{1}")
                              .AppendString(Text(title))
                              .AppendString(Text(description))
                              .GetOutput());
  auto* button = new ZButton(&panel, ZString("Clear"), face, ZClickHandler(this, handler));
  NewRow(panel).AddControl(*button);
  return *button;
}

// --- Running ---

void ZEnvelopeGraph::ExportHelpExtras(ZGraphEditor& editor, ZHelpExportContext& exporter) {
  std::vector<int32_t> points;
  GetWorkingPoints(points);
  ZEnvelopeGraphMenu menu(editor, *this, ZPoint{0, 0}, std::move(points), true);
  menu.ShowAndExportHelp(exporter, menu.id, 0);
}

void ZEnvelopeGraphMenu::Show(ZGraphEditor& editor, ZEnvelopeGraph& layer, ZPoint at,
                              const std::vector<int32_t>& points, bool insert) {
  ZEnvelopeGraphMenu menu(editor, layer, at, points, insert);
  menu.ExecuteMenu();
}

int32_t ZEnvelopeGraphMenu::RunWindow() { return ShowAtCursor(); }

int32_t ZEnvelopeGraphMenu::RunUnitsMenu(ZMenu& menu) {
  return menu.ShowModal() == ZMenu::kChosen ? menu.chosenCommand : -1;
}

void ZEnvelopeGraphMenu::ExecuteMenu() {
  try {
    CarryOut(RunWindow());
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException(ZString("ZEnvelopeGraphMenu::ExecuteMenu"));
  }
}

void ZEnvelopeGraphMenu::CarryOut(int32_t result) {
  if (result == kClearResult) {
    if (commands_.ClearPoints()) owner.Invalidate();
  } else if (result == kInsertResult) {
    layer.InsertPointAt(owner, 0, insertPosition.x, insertPosition.y, 0, false);
    layer.Pointers[0].Reset();
  }
}

void ZEnvelopeGraphMenu::Run(const char* name, const std::function<bool()>& command) {
  try {
    if (command()) owner.Invalidate();
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException(Text(name));
  }
}

bool ZEnvelopeGraphMenu::ToggleState(const ZToolButton* button) const noexcept {
  return button == integralCurvature ? integralOn_
         : button == lockSides       ? lockSidesOn_
         : button == proportional    ? proportionalOn_
                                     : fasterOn_;
}

// --- Handlers ---

void ZEnvelopeGraphMenu::OnGlobalChange(ZControlEventPayload* /*payload*/) {
  Run("ZEnvelopeGraphMenu::OnGlobalChange", [&] {
    commands_.SetGlobal(drawingMode->GetState() != 0, snapToGridX->GetState() != 0,
                        snapToGridY->GetState() != 0);
    return true;
  });
}

void ZEnvelopeGraphMenu::OnPresetLoaded(ZPresetManagerEvent* /*payload*/) {
  OnGlobalChange(nullptr);
}

void ZEnvelopeGraphMenu::OnLockChange(ZControlEventPayload* /*payload*/) {
  Run("ZEnvelopeGraphMenu::OnLockChange",
      [&] { return commands_.SetLocked(locked->GetState() != 0); });
}

void ZEnvelopeGraphMenu::OnGridUnits(ZClickEventPayload* payload) {
  const auto* button = payload != nullptr ? dynamic_cast<ZButton*>(payload->control) : nullptr;
  const int32_t axis = button != nullptr && button->valueWord != 0 ? 1 : 0;
  if (envelope == nullptr) return;
  const int32_t current = axis == 0 ? envelope->OverrideUnitsX : envelope->OverrideUnitsY;
  ZMenu menu(this);
  menu.AddItem(std::make_unique<ZMenuItem>(ZString("Disable"), ZString(),
                                           current == 0 ? kCurrentUnitIcon : kUnitIcon, 0));
  for (int32_t units = 3; units <= 16; ++units)
    menu.AddItem(std::make_unique<ZMenuItem>(ZString::FromInteger(units, 10, 0, u' '), ZString(),
                                             current == units ? kCurrentUnitIcon : kUnitIcon,
                                             units));
  if (!commands_.StoreSnapUnits(axis, RunUnitsMenu(menu))) return;
  layer.UpdateGrid(owner);
  owner.Invalidate();
}

void ZEnvelopeGraphMenu::OnStepSequencer(ZClickEventPayload* /*payload*/) {
  Run("ZEnvelopeGraphMenu::OnStepSequencer", [&] {
    if (envelope == nullptr) return false;
    if (layer.StepCount < 0) {
      layer.StepCount = 8;
      std::fill(std::begin(layer.StepValues), std::end(layer.StepValues),
                static_cast<double>(static_cast<float>(envelope->StepDefault)));
    }
    const auto& editor = ZEnvelopeMenuWindows::Current().stepSequencer;
    if (!editor || !editor(*this, layer.StepCount, layer.StepValues, envelope->MinY,
                           envelope->MaxY, envelope->StepDefault))
      return false;
    if (!commands_.MakeStairs(layer.StepCount, layer.StepValues)) return false;
    EndModal(1);
    return true;
  });
}

void ZEnvelopeGraphMenu::OnDistribute(ZClickEventPayload* /*payload*/) {
  Run("ZEnvelopeGraphMenu::OnDistribute", [&] { return commands_.Distribute(); });
}

void ZEnvelopeGraphMenu::OnRandomize(ZClickEventPayload* /*payload*/) {
  Run("ZEnvelopeGraphMenu::OnRandomize", [&] { return commands_.Randomize(); });
}

void ZEnvelopeGraphMenu::OnInvertX(ZClickEventPayload* /*payload*/) {
  Run("ZEnvelopeGraphMenu::OnInvertX", [&] { return commands_.MirrorX(); });
  OnGlobalChange(nullptr);
}

void ZEnvelopeGraphMenu::OnInvertY(ZClickEventPayload* /*payload*/) {
  Run("ZEnvelopeGraphMenu::OnInvertY", [&] { return commands_.MirrorY(); });
}

void ZEnvelopeGraphMenu::OpenWindow(const char* name, const ZEnvelopeMenuWindows::Opener& opener) {
  Run(name, [&] {
    if (opener) opener(*this);
    return false;
  });
}

void ZEnvelopeGraphMenu::OnExportCSV(ZClickEventPayload* /*payload*/) {
  OpenWindow("ZEnvelopeGraphMenu::OnExportCSV", ZEnvelopeMenuWindows::Current().exportCSV);
}

void ZEnvelopeGraphMenu::OnImportCSV(ZClickEventPayload* /*payload*/) {
  OpenWindow("ZEnvelopeGraphMenu::OnImportCSV", ZEnvelopeMenuWindows::Current().importCSV);
}

void ZEnvelopeGraphMenu::OnExpressionEvaluator(ZClickEventPayload* /*payload*/) {
  OpenWindow("ZEnvelopeGraphMenu::OnExpressionEvaluator",
             ZEnvelopeMenuWindows::Current().expression);
}

void ZEnvelopeGraphMenu::OnAnalyseAudio(ZClickEventPayload* /*payload*/) {
  OpenWindow("ZEnvelopeGraphMenu::OnAnalyseAudio", ZEnvelopeMenuWindows::Current().analyseAudio);
}

void ZEnvelopeGraphMenu::OnCurvatureChange(ZControlEventPayload* /*payload*/) {
  Run("ZEnvelopeGraphMenu::OnCurvatureChange",
      [&] { return commands_.SetType(curvatureSelector->GetSelection()); });
}

void ZEnvelopeGraphMenu::OnClearCurvature(ZClickEventPayload* /*payload*/) {
  Run("ZEnvelopeGraphMenu::OnClearCurvature", [&] { return commands_.ClearCurvature(); });
}

void ZEnvelopeGraphMenu::OnIntegralCurvature(ZToolButtonPayload* /*payload*/) {
  Run("ZEnvelopeGraphMenu::OnIntegralCurvature", [&] {
    return commands_.SetPointFlag(ZControlPoint::kIntegralCurvature,
                                  ToggleState(integralCurvature));
  });
}

void ZEnvelopeGraphMenu::OnLockSidesChange(ZToolButtonPayload* /*payload*/) {
  Run("ZEnvelopeGraphMenu::OnLockSidesChange", [&] {
    return commands_.SetPointFlag(ZControlPoint::kLockSides, ToggleState(lockSides));
  });
}

void ZEnvelopeGraphMenu::OnProportionalChange(ZToolButtonPayload* /*payload*/) {
  Run("ZEnvelopeGraphMenu::OnProportionalChange", [&] {
    return commands_.SetPointFlag(ZControlPoint::kProportional, ToggleState(proportional));
  });
}

void ZEnvelopeGraphMenu::OnSmoothnessCheckChange(ZToolButtonPayload* /*payload*/) {
  Run("ZEnvelopeGraphMenu::OnSmoothnessCheckChange",
      [&] { return commands_.SetFasterSmoothing(ToggleState(fasterSmoothing)); });
}

void ZEnvelopeGraphMenu::OnClearSmoothing(ZClickEventPayload* /*payload*/) {
  Run("ZEnvelopeGraphMenu::OnClearSmoothing", [&] { return commands_.ClearSmoothing(); });
}
