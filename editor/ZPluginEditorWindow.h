#pragma once

// ZPluginEditorWindow: the product's editor window. It shows the background picture (in size
// variants) scaled to the window, places every control at its rectangle of the picture scaled
// by the same factor, fills or stretches what the picture does not cover, keeps interactive
// resizing to the picture's aspect and tells the plug-in the editor's unscaled size.
//
// Threads: [main thread] everything, on the host's GUI thread.

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "draw/ZImageCache.h"
#include "editor/ZEditorLayout.h"
#include "editor/ZPluginWindow.h"
#include "gui/ZPluginNameSource.h"
#include "io/ZXMLItem.h"
#include "widgets/skin/ZSkinImages.h"

class ZBitmap;
class ZEditorAnalyzer;
class ZEditorControlLink;
class ZEditorPresetActions;
class ZMultiParameter;
class ZRackWindow;
class ZSkinSelector;
class ZTrackerBase;
class ZXMLItem;
struct ZGuiTickPayload;
struct ZParameterEvent;

class ZPluginPresets;
class ZSkinOrderControl;
class ZSkinXYPad;

class ZPluginEditorWindow : public ZPluginWindow, public ZPluginNameSource {
 public:
  struct Placement {
    ZControl* control = nullptr;
    // The control's own scale pair, set to the child scale; null when it has none.
    double* scale = nullptr;
    ZEditorPlacement rect;
  };

  // plainMode: the window shows no top-bar buttons.
  ZPluginEditorWindow(ZControl* parent, const ZString& name, ZAudioPlugin& plugin, bool plainMode);

  ~ZPluginEditorWindow() override;

  // The configuration's "name" (else the plug-in's name) and "company" (else the product's
  // maker), for the screenshots and help of this window and the windows it owns.
  ZString PluginName() const override;
  ZString VendorName() const override;

  // Fills the window from the GUI description: its variant "GUI"+index (or the description
  // itself), the main image and one control per "control" element. Null builds configuration.
  // A second call while one runs does nothing. Throws ZException; controls made before a
  // failure stay in the window.
  void BuildGUI(ZXMLItem* description);
  // Takes picture as the main image, without controls (a window with no GUI description).
  void BuildGUI(ZImageVariants picture);
  // What builds the window's contents again on a GUI switch (the GUI description's builder).
  using Builder = std::function<void(ZPluginEditorWindow&)>;
  void SetBuilder(Builder builder) { builder_ = std::move(builder); }
  // Asks for the next GUI variant; the switch runs from the pending-event queue.
  void PostGUISwitch();
  // The next GUI variant: the index stored as "GUI" in the global configuration, the window
  // emptied (controls, the multiparameters' controls and the displays) and built again.
  void OnSwitchGUI(ZControlEventPayload* payload);
  // Repaints each state-showing top-bar button whose value moved since it was painted: at each
  // GUI tick.
  void RefreshStateButtons();
  // Builds variant index as OnSwitchGUI does, without storing the choice; -1 goes back to the
  // stored one. Returns the variant's design size, (0, 0) when the description has no variant
  // index (the window then shows the stored one's neighbour: call again with -1). Throws
  // ZException as BuildGUI does.
  ZPoint ShowVariant(int32_t index);
  // The "rack" button's window: made on the first opening, shown again on the next ones.
  void OpenRackWindow();
  ZRackWindow* GetRackWindow() const noexcept { return rackWindow_.get(); }
  // The help export documents the rack window when a top-bar button opens it: the kept one,
  // else one made for the export.
  void ExportHelp(ZHelpExportContext& context) override;
  // A top-bar button of the built description runs the action of this word.
  bool HasTopBarAction(const char* word) const;

  int32_t GetResizableAxes() override { return 3; }
  void ApplyStyle() override;
  void OnResize(ZPoint oldSize, ZPoint newSize) override;
  void Paint(ZDrawer& drawer) override;
  // The background into the window's buffer, then the controls over it.
  void PerformPaintDispatch(ZBitmap& buffer) override;
  int32_t GetResizeBorderWidth() override;
  // A proposed size kept to the picture's aspect.
  ZPoint FitSize(ZPoint proposed) const;
  // The face's size at 100 % in unscaled pixels: the description's "Height" with the picture's
  // aspect, else half the picture (the scale pair the builder gives at scale 1). (0, 0) without
  // a picture.
  ZPoint DesignSize() const;

  // The description's sizing options (see the class comment).
  ZImageVariants mainImage;
  int32_t bottomStretch = 0;
  int32_t descriptionHeight = 0;
  uint32_t bottomColor = 0;
  bool allowEnlarging = true;
  bool allowCentering = false;
  int32_t resizingBorder = 0;
  double scaleX = 0.0;
  double scaleY = 0.0;
  bool plainMode = false;
  bool resizable = true;
  std::vector<Placement> placements;
  // The selected GUI variant; the builder reduces it to the variants the description has.
  int32_t guiIndex = 0;
  // A variant shown instead of the stored one (ShowVariant); -1 for none.
  int32_t shownVariant = -1;
  ZControlEvent guiSwitchEvent;
  // The plug-in's configuration root, the default description (not owned).
  ZXMLItem* configuration = nullptr;
  // Where the description's images are looked up.
  ZSkinImages images;
  // The plug-in's remembered unscaled editor size; (0, 0) for none.
  ZPoint rememberedSize{0, 0};
  // The rack window's selection and open items.
  ZXMLItem rackState{ZString("Rack")};

  // --- Top-bar actions, help links and settings files (ZEditorActions.cpp) ---
  // Opens "www" of the configuration in the browser.
  void OpenHomePage();
  // Opens "wwwhelp", else "www" of the configuration, in the browser.
  void OpenDocumentation();
  // Opens a mail to "email" (else the publisher's support address) about the plug-in.
  void ContactSupport();
  // Ctrl: save a settings file; else Alt: load one; else copy the A/B slot. Throws ZException
  // (the top bar shows it in an error box, as for every action).
  void CopyABOrSettingsFile();
  // Every multiparameter's controls, then the plug-in's editor rebuild.
  void RefreshMultiParameterControls();
  // The file dialogs of the settings files; a cancelled dialog changes nothing. Throw
  // ZException.
  void SaveSettingsFile();
  void LoadSettingsFile();
  // Connects a top-bar button to the action its word names (case ignored); an unknown word
  // leaves it unconnected. element: the button's description element.
  void ConnectTopBarAction(ZSkinSelector& button, const ZString& word, ZXMLItem& element);

  // --- Settings menu (ZEditorSettingsMenu.cpp) ---
  // Builds, runs and carries out the settings menu; a ZException is shown in an error box.
  void OnSettingsMenu();
  // One entry of the settings menu: its text, standard icon and command id (-1: a separator).
  struct MenuEntry {
    ZString text;
    int32_t icon = 0;
    int32_t id = -1;
  };
  // The menu's entries, in order; switches receives the multiparameter of each entry 1000 + k.
  void BuildSettingsMenu(std::vector<MenuEntry>& entries, std::vector<ZMultiParameter*>& switches);
  // Carries out the entry id (negative: nothing). Throws ZException.
  void RunSettingsMenuEntry(int32_t id, const std::vector<ZMultiParameter*>& switches);

  // What the product offers for presets and A/B slots (not owned; null: those actions do
  // nothing).
  ZEditorPresetActions* presetActions = nullptr;
  // The presets the "presets" button shows and opens (not owned; null: a button without them).
  ZPluginPresets* presets = nullptr;
  // The support address without an "email" in the configuration, the product's name in web
  // addresses (below the configuration's "www") and its version text.
  ZString supportMail;
  ZString productName;
  ZString versionText;
  // Chooses a file for the settings files and the screenshot: returns the path, empty when
  // cancelled. The default runs the framework's file dialog modally over the window.
  struct FileRequest {
    ZString dialogName;
    ZString title;
    ZString description;
    ZString extension;
    bool save = false;
  };
  using FileChooser = std::function<ZString(ZPluginEditorWindow&, const FileRequest&)>;
  FileChooser chooseFile;

  double ChildScale() const noexcept { return childScale_; }
  const ZRect& BackgroundRect() const noexcept { return background_; }
  // The unscaled size of the last layout pass, which the plug-in stores.
  ZPoint EditorSize() const noexcept { return editorSize_; }

 private:
  ZPoint ReferenceSize() const;
  void LayOut();
  // Empties the window (controls, the multiparameters' controls, the displays) and runs the
  // builder again.
  void Rebuild();

  // BuildGUI's steps (ZPluginEditorBuilder.cpp).
  // True when the element made a tuner.
  bool BuildElement(ZXMLItem& element, ZTrackerBase*& leader);
  // An analyser's graph or a tuner on the tap "source" names; what held the tap's slot goes.
  ZControl* BuildDisplay(ZXMLItem& element, bool analyzer, const ZString& target);
  void SetFirstSize();
  // The lock button over the first listed multiparameter's lock flag, which every listed one
  // follows.
  ZControl* BuildLock(ZXMLItem& element, const ZString& target);
  // The multiparameter "target2" names; throws the pad's message outside the list.
  ZMultiParameter& XYPadPartner(ZXMLItem& element);
  // A pad over a multiparameter of at least three banks shows them, captioned by their names.
  void ShowBanks(ZSkinXYPad& pad, ZMultiParameter& mp);
  // The menu value's markup entries (bank names after "~") shown parsed.
  void ShowMarkupEntries(ZMultiParameter& mp);
  // "enableparams": one switch parameter per item, each repainting the control.
  void ReadEnablingParameters(ZSkinOrderControl& order, ZXMLItem& element);
  // The action of a top-bar button, by its entry in the action table.
  struct TopBarButton {
    ZSkinSelector* button = nullptr;
    int32_t action = -1;
    ZString presetId;
    // The normalized position last painted, for the buttons that show a state.
    double shown = 0.0;
  };
  void OnStateTick(ZGuiTickPayload* payload);
  // Runs the button's action; a ZException it throws is shown in an error box.
  void OnTopBarButton(ZControlEventPayload* payload);
  // A button without a value reports a click, not a change.
  void OnTopBarClick(ZClickEventPayload* payload);
  void OnRightClick(ZClickEventPayload*) { OnSettingsMenu(); }
  void OnBypassChanged(ZParameterEvent* event);
  void SendBypassClick(ZSkinSelector& button);
  ZString ChooseFile(const FileRequest& request);
  ZString HomePage() const;
  void TakeScreenshot(ZBitmap& shot);
  // Made on first use and kept.
  ZRackWindow& RackWindow();
  // A title button's group follows it: every multiparameter's controls, then a rebuild.
  void OnTitleChanged(ZParameterEvent*);

  Builder builder_;
  std::atomic<int32_t> building_{0};
  // One per control a multiparameter drives; emptied with the placements.
  std::vector<std::unique_ptr<ZEditorControlLink>> controlLinks_;
  // The Trigger buttons' and the menus' links to the multiparameter they set.
  std::vector<std::unique_ptr<ZEditorControlLink>> drivenLinks_;
  // The analysers of the built description; their graphs are children.
  std::vector<std::unique_ptr<ZEditorAnalyzer>> analyzers_;
  std::vector<TopBarButton> topBarButtons_;
  // The bypass buttons, whose values follow the Bypass parameter.
  std::vector<ZSkinSelector*> bypassButtons_;
  double childScale_ = 1.0;
  ZRect background_{0, 0, -1, -1};
  ZPoint editorSize_{0, 0};
  bool layingOut_ = false;
  std::unique_ptr<ZRackWindow> rackWindow_;
};
