#pragma once

// ZEnvelopeGraphMenu: the popup "EnvelopeMenu" of the envelope graph's right click: check boxes
// for the envelope's settings and the listed points' lock, point commands, the windows that
// import or generate points, and with points listed the "Curvature" and "Smoothing" panels. It
// lives on the caller's stack for one click: built, run modally, destroyed. Property controls
// act on the envelope at once; Insert points and Clear points end the run with a result that
// ExecuteMenu carries out.
//
// Threads: [main thread] everything.

#include <cstdint>
#include <functional>
#include <vector>

#include "gui/ZPopupWindow.h"
#include "plugin/presets/ZPresetManager.h"
#include "views/graph/ZEnvelopeMenuCommands.h"

class ZButton;
class ZCheckBox;
class ZEnvelope;
class ZEnvelopeGraph;
class ZGraphEditor;
class ZMenu;
class ZSelector;
class ZToolButton;
struct ZClickEventPayload;
struct ZToolButtonPayload;

class ZEnvelopeGraphMenu;

// The windows the menu opens that belong to other editors; an entry left empty does nothing.
// The standard set opens the real windows; tests install their own.
struct ZEnvelopeMenuWindows {
  using Opener = std::function<void(ZEnvelopeGraphMenu& menu)>;
  Opener exportCSV;
  Opener importCSV;
  Opener expression;
  Opener analyseAudio;
  // The step-sequence editor "EnvelopeStepSequencerEditor" run modally over the step count and
  // the 32 values with the value range and default; true when it closed with result 1.
  std::function<bool(ZEnvelopeGraphMenu& menu, int32_t& count, double* values, double minY,
                     double maxY, double defaultValue)>
      stepSequencer;

  // The installed set (null: the standard one); the caller keeps it alive while installed.
  static void Install(const ZEnvelopeMenuWindows* windows) noexcept;
  static const ZEnvelopeMenuWindows& Current();
  // CSV export and import through the file window, the expression evaluator, the audio level
  // analyzer and the step-sequence editor, each run modally over the menu.
  static const ZEnvelopeMenuWindows& Standard();
};

class ZEnvelopeGraphMenu : public ZPopupWindow {
 public:
  static constexpr int32_t kInsertResult = 10;
  static constexpr int32_t kClearResult = 12;
  static constexpr int32_t kButtonFont = 4;
  static constexpr int32_t kCaptionFlags = 24;
  static constexpr int32_t kSnapXIcon = 56;
  static constexpr int32_t kSnapYIcon = 57;
  static constexpr int32_t kUnitIcon = 92;
  static constexpr int32_t kCurrentUnitIcon = 93;

  // points: indices into the layer's envelope; insert offers Insert points.
  ZEnvelopeGraphMenu(ZGraphEditor& owner, ZEnvelopeGraph& layer, ZPoint insertAt,
                     std::vector<int32_t> points, bool insert);
  ~ZEnvelopeGraphMenu() override;

  // The layer's point menu: builds the menu on the stack, runs it and destroys it.
  static void Show(ZGraphEditor& editor, ZEnvelopeGraph& layer, ZPoint at,
                   const std::vector<int32_t>& points, bool insert);

  // Runs the window and carries out its result.
  void ExecuteMenu();
  // 12 clears the listed points that are fixed on neither axis, 10 inserts a point at the
  // insert position; anything else does nothing.
  void CarryOut(int32_t result);

  // --- Handlers ---
  void OnGlobalChange(ZControlEventPayload* payload);
  void OnLockChange(ZControlEventPayload* payload);
  void OnGridUnits(ZClickEventPayload* payload);
  void OnStepSequencer(ZClickEventPayload* payload);
  void OnDistribute(ZClickEventPayload* payload);
  void OnRandomize(ZClickEventPayload* payload);
  void OnInvertX(ZClickEventPayload* payload);
  void OnInvertY(ZClickEventPayload* payload);
  void OnExportCSV(ZClickEventPayload* payload);
  void OnImportCSV(ZClickEventPayload* payload);
  void OnExpressionEvaluator(ZClickEventPayload* payload);
  void OnAnalyseAudio(ZClickEventPayload* payload);
  void OnCurvatureChange(ZControlEventPayload* payload);
  void OnClearCurvature(ZClickEventPayload* payload);
  void OnIntegralCurvature(ZToolButtonPayload* payload);
  void OnLockSidesChange(ZToolButtonPayload* payload);
  void OnProportionalChange(ZToolButtonPayload* payload);
  void OnSmoothnessCheckChange(ZToolButtonPayload* payload);
  void OnClearSmoothing(ZClickEventPayload* payload);
  // A preset or pasted settings were loaded: the menu's three settings go back in.
  void OnPresetLoaded(ZPresetManagerEvent* payload);

  ZEnvelopeMenuCommands& Commands() noexcept { return commands_; }

  ZGraphEditor& owner;
  ZEnvelope* envelope;
  ZEnvelopeGraph& layer;
  ZPoint insertPosition;
  int32_t lockedCount = 0;
  ZCheckBox* drawingMode = nullptr;
  ZCheckBox* snapToGridX = nullptr;
  ZCheckBox* snapToGridY = nullptr;
  ZCheckBox* locked = nullptr;
  ZButton* insertButton = nullptr;
  ZButton* clearButton = nullptr;
  ZButton* distributeButton = nullptr;
  ZSelector* curvatureSelector = nullptr;
  ZToolButton* integralCurvature = nullptr;
  ZToolButton* proportional = nullptr;
  ZToolButton* lockSides = nullptr;
  ZToolButton* fasterSmoothing = nullptr;
  ZPresetManager presets;

 protected:
  // The modal runs: overridden where no window system runs them.
  virtual int32_t RunWindow();
  // The grid-units menu: the chosen command, or -1.
  virtual int32_t RunUnitsMenu(ZMenu& menu);

 private:
  void Build(bool insert);
  void BuildPanels();
  // A row stacked from the top; the controls added stand side by side.
  ZLayout& NewRow(ZControl& parent);
  ZButton& AddButton(ZLayout& row, const char* id, const char* caption, const char* help,
                     void (ZEnvelopeGraphMenu::*handler)(ZClickEventPayload*));
  ZToolButton& AddToggle(ZControl& panel, const char* name, const char* caption,
                         const char* help, bool on,
                         void (ZEnvelopeGraphMenu::*handler)(ZToolButtonPayload*));
  ZButton& AddDescribedButton(ZControl& panel, const char* title, const char* description,
                              void (ZEnvelopeGraphMenu::*handler)(ZClickEventPayload*));
  // Runs a command handler: repaints after a change; other exceptions are reported by name.
  void Run(const char* name, const std::function<bool()>& command);
  void OpenWindow(const char* name, const ZEnvelopeMenuWindows::Opener& opener);
  bool ToggleState(const ZToolButton* button) const noexcept;

  ZEnvelopeMenuCommands commands_;
  // The toggles' states, which the tool buttons show.
  bool integralOn_ = false;
  bool proportionalOn_ = false;
  bool lockSidesOn_ = false;
  bool fasterOn_ = false;
};
