// ZPluginEditorWindow::BuildGUI: the GUI description into the window's controls.

#include <algorithm>
#include <cmath>

#include "core/ZException.h"
#include "core/ZStringFormatter.h"
#include "core/ZVariant.h"
#include "draw/ZColor.h"
#include "editor/ZEditorAnalyzer.h"
#include "editor/ZEditorControlLink.h"
#include "editor/ZEditorWords.h"
#include "editor/ZPluginEditorWindow.h"
#include "editor/presets/ZPluginPresetButton.h"
#include "gui/ZControlFlags.h"
#include "gui/ZGuiPlatform.h"
#include "io/ZXMLItem.h"
#include "plugin/audioplugin/ZAnalysisTaps.h"
#include "plugin/audioplugin/ZAudioPlugin.h"
#include "plugin/multiparameters/ZMultiParameter.h"
#include "plugin/multiparameters/ZMultiParameterMenuValue.h"
#include "widgets/controls/ZValueControl.h"
#include "widgets/values/ZParameterBinding.h"
#include "widgets/skin/ZSkinAttributes.h"
#include "widgets/skin/ZSkinImage.h"
#include "widgets/skin/ZSkinKnob.h"
#include "widgets/skin/ZSkinMenu.h"
#include "widgets/skin/ZSkinMeter.h"
#include "widgets/skin/ZSkinValueBox.h"
#include "widgets/skin/ZSkinNeedle.h"
#include "widgets/skin/ZSkinOrderControl.h"
#include "widgets/skin/ZSkinSelector.h"
#include "widgets/skin/ZSkinSetArea.h"
#include "widgets/skin/ZSkinSlider.h"
#include "widgets/skin/ZSkinText.h"
#include "widgets/skin/ZSkinXYPad.h"
#include "values/ZInt8Value.h"
#include "views/analysis/ZTuner.h"
#include "views/graph/ZGraphEditor.h"

namespace {

// Changes the building flag back to 0 on every way out of the builder.
class BuildingScope {
 public:
  explicit BuildingScope(std::atomic<int32_t>& flag) : flag_(flag) {
    int32_t idle = 0;
    entered_ = flag_.compare_exchange_strong(idle, 1);
  }
  ~BuildingScope() {
    int32_t busy = 1;
    if (entered_) flag_.compare_exchange_strong(busy, 0);
  }
  BuildingScope(const BuildingScope&) = delete;
  BuildingScope& operator=(const BuildingScope&) = delete;
  bool Entered() const noexcept { return entered_; }

 private:
  std::atomic<int32_t>& flag_;
  bool entered_ = false;
};

// Digits and '-' only (the empty text too).
bool IsNumericTarget(const ZString& text) {
  for (int32_t i = 0; i < text.Length(); ++i) {
    const char16_t c = text[i];
    if ((c < u'0' || c > u'9') && c != u'-') return false;
  }
  return true;
}

// "sortindex": a text keeps the low 8 bits of its number; a numeric value gives 1 or 0.
int8_t ReadSortKey(const ZVariant& value) {
  if (value.GetType() == ZVariant::kText) {
    return static_cast<int8_t>(static_cast<uint8_t>(ZSkinAttributes::ParseInteger(value.ToString())));
  }
  return value.GetInt() != 0 ? 1 : 0;
}

// Design pixels a description may name: far beyond any picture, small enough that rectangles
// and their scaled forms stay within 32 bits.
constexpr int32_t kDesignLimit = 32767;
// "color1" and "color2" of a meter without them: "000000FF", opaque black.
constexpr uint32_t kMeterDefaultColor = 0xFF000000u;

ZPoint Limited(ZPoint p, int32_t low) {
  return {std::clamp(p.x, low, kDesignLimit), std::clamp(p.y, low, kDesignLimit)};
}

[[noreturn]] void FailBuild(const ZString& message) {
  throw ZException(ZString(), message, ZException::kGeneral);
}

// The size a loaded control shows by itself.
ZPoint LoadedSize(ZControl& control) {
  if (auto* knob = dynamic_cast<ZSkinKnob*>(&control)) {
    const ZSkinKnob::Look& look = knob->GetLook();
    const ZSize image = ZSkinPictures::NominalSize(look.slots[ZSkinKnob::kFrames]);
    return {std::max(look.size.width, image.width), look.frameHeight};
  }
  return control.size;
}

// Multiparameter n (from 1) of the plug-in; null outside the list.
ZMultiParameter* EditorMultiParameterAt(ZAudioPlugin& plugin, int32_t n) {
  const auto count = static_cast<int32_t>(plugin.MultiParameterList.size());
  if (n < 1 || n > count) return nullptr;
  return dynamic_cast<ZMultiParameter*>(plugin.MultiParameterList[static_cast<size_t>(n - 1)].get());
}

}  // namespace

void ZPluginEditorWindow::BuildGUI(ZXMLItem* description) {
  BuildingScope scope(building_);
  if (!scope.Entered()) return;
  ZAudioPlugin& plugin = Plugin();
  ZXMLItem global;
  plugin.LoadGlobalConfiguration(global, false);
  guiIndex = global.HasAttribute(ZXMLKey("GUI")) ? global.GetAttribute().GetInt() : 0;
  if (shownVariant >= 0) guiIndex = shownVariant;
  ZXMLItem* root = description != nullptr ? description : configuration;
  ZXMLItem empty;
  if (root == nullptr) root = &empty;
  // A count below one has no variants to cycle through: it counts as one.
  const int32_t count = std::max(1, ZSkinAttributes::ReadInt(*root, "GUICount", 1));
  guiIndex = ((guiIndex % count) + count) % count;
  ZXMLItem* gui = root->FindSubItem(ZStringFormatter("GUI{0}").AppendInt(guiIndex).GetOutput());
  if (gui == nullptr) gui = root;

  mainImage = ZImageVariants();
  const ZString background = gui->GetAttributeText(ZXMLKey("Background"), ZString("plugin"));
  ZImageCache::FindImage(mainImage, background, images.cache, ZColorAdjustment(), images.folder);
  if (mainImage.Count() == 0) FailBuild(ZString("Main image is not available."));
  bottomStretch = ZSkinAttributes::ReadInt(*gui, "BottomStretch", 0);
  descriptionHeight = ZSkinAttributes::ReadInt(*gui, "Height", 0);
  bottomColor = ZSkinAttributes::ReadColor(*gui, "BottomColor", 0);
  allowEnlarging = ZSkinAttributes::ReadInt(*gui, "AllowEnlarging", 1) != 0;
  allowCentering = ZSkinAttributes::ReadInt(*gui, "AllowCentering", 0) != 0;
  if (ZSkinAttributes::Find(*root, "ResizingBorderSize") != nullptr) {
    resizingBorder = ZSkinAttributes::ReadInt(*root, "ResizingBorderSize", 0);
  }

  controlType = 1;
  SetFlag(ZControlFlag::AutoSaveState, false);
  const bool firstBuild = scaleX == 0.0;
  if (firstBuild) {
    std::shared_ptr<ZGuiPlatform> platform = ZGuiPlatform::Shared();
    const double factor = platform != nullptr ? platform->System().GetScaleFactor(*this) : 1.0;
    scaleX = scaleY = factor / 2;
  }
  if (!plainMode) ZMultiParameter::AssignTitleEnableSources(plugin);

  ZTrackerBase* leader = nullptr;
  const size_t displaysBefore = analyzers_.size();
  int32_t tuners = 0;
  ZXMLSubItemIterator elements;
  elements.Begin(*gui, ZString("control"));
  while (elements.Next()) {
    ZXMLItem& element = *elements.Current();
    try {
      if (BuildElement(element, leader)) ++tuners;
    } catch (const ZException& error) {
      FailBuild(ZStringFormatter("Error loading control {0} of type {1}.\n\nError: {2}")
               .AppendString(element.GetAttributeText(ZXMLKey("target"), ZString()))
               .AppendString(element.GetAttributeText(ZXMLKey("type"), ZString()))
               .AppendString(error.GetMessage())
               .GetOutput());
    }
  }
  SortChildren();
  if (analyzers_.size() > displaysBefore || tuners > 0) {
    plugin.SetupAnalysisTaps(true);
    plugin.AnalysisDisplays->active.store(true, std::memory_order_release);
  }
  if (firstBuild && !plainMode && resizable) SetFirstSize();
  LayOut();
}

void ZPluginEditorWindow::OnTitleChanged(ZParameterEvent* /*event*/) {
  RefreshMultiParameterControls();
}

void ZPluginEditorWindow::SetFirstSize() {
  const ZPoint reference = ReferenceSize();
  const ZPoint design{static_cast<int32_t>(std::lround(reference.x * scaleX)),
                      static_cast<int32_t>(std::lround(reference.y * scaleY))};
  ZPoint target = design;
  if (rememberedSize.x > 0) {
    const ZPoint screen = GetScreenSize();
    const ZPoint limited{std::min(rememberedSize.x, screen.x), std::min(rememberedSize.y, screen.y)};
    rememberedSize = FitSize(limited);
    std::shared_ptr<ZGuiPlatform> platform = ZGuiPlatform::Shared();
    const double scale = platform != nullptr ? platform->System().GetScaleFactor(*this) : 1.0;
    target = {static_cast<int32_t>(std::lround(rememberedSize.x * scale)),
              static_cast<int32_t>(std::lround(rememberedSize.y * scale))};
  }
  size = target;
  SetFlag(ZControlFlag::ResizableX, true);
  SetFlag(ZControlFlag::ResizableY, true);
  minimalSize = {design.x / 2, design.y / 2};
}

ZControl* ZPluginEditorWindow::BuildLock(ZXMLItem& element, const ZString& target) {
  ZAudioPlugin& plugin = Plugin();
  element.SetAttribute(ZXMLKey("count"), ZVariant(ZString("2")));
  ZStringArray items;
  target.Split(u',', items, ZString());
  if (items.Count() == 0) FailBuild(ZString("Lock doesn't have any targets."));
  const auto multiParameter = [&](const ZString& item) {
    ZMultiParameter* mp = EditorMultiParameterAt(plugin, ZSkinAttributes::ParseInteger(item));
    if (mp == nullptr) {
      FailBuild(ZStringFormatter("Invalid lock multiparameter number {0}.").AppendString(item).GetOutput());
    }
    return mp;
  };
  ZMultiParameter* lock = multiParameter(items[0]);
  for (int32_t i = 0; i < items.Count(); ++i) multiParameter(items[i])->LockSource = &lock->LockState;
  auto* selector = new ZSkinSelector(
      this, target, new ZInt8Value(ZValueRef<int8_t>::Bind(lock->LockState), 0, 1), true);
  selector->LoadSkin(element, images);
  return selector;
}

ZMultiParameter& ZPluginEditorWindow::XYPadPartner(ZXMLItem& element) {
  ZAudioPlugin& plugin = Plugin();
  const ZString text = element.GetAttributeText(ZXMLKey("target2"), ZString());
  const int32_t k = ZSkinAttributes::ParseInteger(text);
  const auto count = static_cast<int32_t>(plugin.MultiParameterList.size());
  ZMultiParameter* second = EditorMultiParameterAt(plugin, k);
  if (second == nullptr) {
    FailBuild(ZStringFormatter("XY pad attached to multiparameter {0} by specifying '{2}' (mp count is {1}).")
             .AppendInt(k - 1)
             .AppendInt(count)
             .AppendString(text)
             .GetOutput());
  }
  return *second;
}

void ZPluginEditorWindow::ShowBanks(ZSkinXYPad& pad, ZMultiParameter& mp) {
  const auto count = static_cast<int32_t>(Plugin().MultiParameterList.size());
  const int32_t banks = mp.GetBankCount();
  if (mp.GetMode() != ZMultiParameter::kModeBanks || banks < 3 || !mp.XYPad4Banks ||
      mp.GetIndex() + 1 >= count) {
    return;
  }
  pad.SetPointCount(banks);
  if (banks == 4) pad.SetupPointDisplay(banks);
  for (int32_t i = 0; i < banks; ++i) {
    ZString caption = size_t(i) < mp.BankName.size() ? mp.BankName[size_t(i)] : ZString();
    if (caption.Length() == 0) caption.Append(static_cast<char16_t>(u'A' + i));
    pad.SetPointCaption(i, ZCaptionRef::FromString(caption, 0));
  }
}

void ZPluginEditorWindow::ReadEnablingParameters(ZSkinOrderControl& order, ZXMLItem& element) {
  ZAudioPlugin& plugin = Plugin();
  ZString text = element.GetAttributeText(ZXMLKey("enableparams"), ZString());
  if (text.Length() == 0) return;
  text.ReplaceChar(u',', u';');
  ZStringArray parts;
  text.Split(u';', parts, ZString());
  if (parts.Count() != static_cast<int32_t>(order.Items().size())) {
    FailBuild(ZString("Order has incorrect number of enableparams."));
  }
  const auto count = static_cast<int32_t>(plugin.MultiParameterList.size());
  for (int32_t i = 0; i < parts.Count(); ++i) {
    const int32_t n = ZSkinAttributes::ParseInteger(parts[i]);
    ZMultiParameter* mp = EditorMultiParameterAt(plugin, n);
    if (mp == nullptr) {
      FailBuild(ZStringFormatter("Control attached to multiparameter {0} (mp count is {1}).")
               .AppendInt(n - 1)
               .AppendInt(count)
               .GetOutput());
    }
    ZParameter* parameter = mp->GetValueParameter();
    order.AddItemSwitch(parameter);
    parameter->OnChangePosted.AddListenerOnce(static_cast<ZMultiParameterOrderControl*>(&order),
                                              &ZMultiParameterOrderControl::OnSwitchChanged);
  }
}

ZControl* ZPluginEditorWindow::BuildDisplay(ZXMLItem& element, bool analyzer, const ZString& target) {
  // The product makes the displays before audio runs; a plug-in without them gets them here.
  ZAudioPlugin& plugin = Plugin();
  if (plugin.AnalysisDisplays == nullptr) plugin.AnalysisDisplays = std::make_unique<ZAnalysisDisplays>();
  ZAnalysisDisplays& displays = *plugin.AnalysisDisplays;
  if (analyzer) {
    auto built = std::make_unique<ZEditorAnalyzer>(*this, element);
    built->AttachToTap(displays);
    ZControl* graph = &built->Graph();
    analyzers_.push_back(std::move(built));
    return graph;
  }
  const int32_t source = element.GetRequiredAttribute(ZXMLKey("source")).GetInt();
  if (source < 1 || source > ZAnalysisDisplays::kSlotCount) FailBuild(ZString(ZTuner::kInvalidSource));
  auto* tuner = new ZTuner(this, target);
  tuner->AttachToTap(displays, tuner->Configure(element));
  return tuner;
}

void ZPluginEditorWindow::ShowMarkupEntries(ZMultiParameter& mp) {
  auto* menu = dynamic_cast<ZMultiParameterMenuValue*>(mp.SelectorValue);
  if (menu == nullptr) return;
  std::vector<ZCaptionRef> captions = menu->GetCaptions();
  for (size_t i = 0; i < mp.SelectorItems.size() && i < captions.size(); ++i) {
    const auto* item = dynamic_cast<const ZMultiParameterSelectorItem*>(mp.SelectorItems[i].get());
    if (item != nullptr && item->markup) captions[i].Modify().SetMarkup(item->text);
  }
  menu->SetCaptions(std::move(captions));
}

bool ZPluginEditorWindow::BuildElement(ZXMLItem& element, ZTrackerBase*& leader) {
  ZAudioPlugin& plugin = Plugin();
  const ZString type = element.GetAttributeText(ZXMLKey("type"), ZString());
  const ZString target = element.GetAttributeText(ZXMLKey("target"), ZString());
  const ZPoint position = Limited(ZSkinAttributes::ReadPair(element, "pos", {0, 0}), -kDesignLimit);
  const bool analyzer = detail::IsEditorWord(type, "analyzer");
  const bool display = analyzer || detail::IsEditorWord(type, "tuner");
  if (!display && !detail::IsEditorWord(type, "text") && target.Length() == 0) {
    FailBuild(ZStringFormatter("Control at position {0} has no target.")
             .AppendString(ZSkinKnob::FormatPair({position.x, position.y}))
             .GetOutput());
  }
  ZMultiParameter* mp = nullptr;
  ZControl* control = nullptr;
  double* scale = nullptr;
  bool showHelp = true;
  const auto count = static_cast<int32_t>(plugin.MultiParameterList.size());
  // The multiparameter's handle on the element's control, made once.
  const auto linkFor = [&](ZControl& shown) {
    if (controlLinks_.empty() || &controlLinks_.back()->Control() != &shown) {
      controlLinks_.push_back(std::make_unique<ZEditorControlLink>(shown));
    }
    return controlLinks_.back().get();
  };
  const auto attach = [&](ZControl& shown) {
    // A control that writes the value itself has its edits applied and sent to the host.
    auto* valueControl = dynamic_cast<ZValueControl*>(&shown);
    const bool writesValue =
        valueControl != nullptr && valueControl->GetValue() == mp->Value.GetValueObject();
    ZParameterBinding::AttachControl(*mp->GetValueParameter(), shown,
                                     writesValue ? ZParameterBinding::kFollowsControl : 0);
  };
  // A stepped multiparameter drags without option 16; a meter only shows.
  const auto trackerRules = [&](ZTrackerBase& tracker) {
    if (!mp->IsContinuous()) tracker.trackerFlags &= ~ZTrackerBase::kHorizontalDrag;
    if (mp->GetMode() == ZMultiParameter::kModeMeter) tracker.SetFlag(ZControlFlag::HitTestable, false);
  };
  if (display) {
    control = BuildDisplay(element, analyzer, target);
  } else if (detail::IsEditorWord(type, "lock")) {
    control = BuildLock(element, target);
    scale = &static_cast<ZSkinSelector*>(control)->scale.x;
  } else if (!IsNumericTarget(target)) {
    if (plainMode) return false;
    if (detail::IsEditorWord(target, "presets")) {
      auto* presetButton = new ZPluginPresetButton(this, target, presets);
      control = presetButton;
      presetButton->LoadSkin(element, images);
      scale = &presetButton->scale.x;
    } else {
      auto* button = new ZSkinSelector(this, target, nullptr, false);
      control = button;
      button->LoadSkin(element, images);
      scale = &button->scale.x;
      ConnectTopBarAction(*button, target, element);
    }
  } else {
    const int32_t n = ZSkinAttributes::ParseInteger(target);
    showHelp = ZSkinAttributes::ReadInt(element, "ShowHelp", 1) != 0;
    const bool inRange = n >= 1 && n <= count;
    if (!detail::IsEditorWord(type, "text") && !inRange) {
      FailBuild(ZStringFormatter("Control attached to multiparameter {0} by specifying '{2}' (mp count is {1}).")
               .AppendInt(n - 1)
               .AppendInt(count)
               .AppendString(target)
               .GetOutput());
    }
    if (target.Length() > 0) mp = EditorMultiParameterAt(plugin, n);
    ZNormalizedValue* value = mp != nullptr ? mp->Value.GetValueObject() : nullptr;
    if (type.Length() == 0 && mp != nullptr) {
      auto* knob = new ZSkinKnob(this, target, value, false);
      control = knob;
      knob->LoadSkin(element, images);
      scale = &knob->scale.x;
      attach(*knob);
      const int32_t editorMode = mp->GUIEditorMode2;
      if (editorMode == 25 || editorMode == 27) knob->MutableLook().fillerInverted = true;
      trackerRules(*knob);
      if (ZSkinAttributes::ReadInt(element, "followprevctrl", 0) != 0 && leader != nullptr) {
        knob->leader = leader;
        if (auto* leadingKnob = dynamic_cast<ZSkinKnob*>(leader)) leadingKnob->follower = knob;
        if (auto* leadingSlider = dynamic_cast<ZSkinSlider*>(leader)) leadingSlider->follower = knob;
        showHelp = false;
      }
    } else if (detail::IsEditorWord(type, "switch") && mp != nullptr) {
      auto* selector = new ZSkinSelector(this, target, value, false);
      control = selector;
      selector->LoadSkin(element, images);
      scale = &selector->scale.x;
      if (mp->GetMode() != ZMultiParameter::kModeTrigger) attach(*selector);
      else {
        auto& link = drivenLinks_.emplace_back(std::make_unique<ZEditorControlLink>(*selector, mp));
        selector->switchedOn.AddListener(link.get(), &ZEditorControlLink::OnPressed);
      }
      leader = selector;
    } else if (detail::IsEditorWord(type, "menu") && mp != nullptr) {
      bool created = false;
      ZNormalizedValue* menuValue = mp->GetMenuValue(created);
      if (created) ShowMarkupEntries(*mp);
      auto* menu = new ZSkinMenu(this, target, menuValue, created);
      control = menu;
      menu->LoadSkin(element, images);
      scale = &menu->scale.x;
      attach(*menu);
      auto& link = drivenLinks_.emplace_back(std::make_unique<ZEditorControlLink>(*menu, mp));
      menu->changeEvents[0].AddListener(link.get(), &ZEditorControlLink::OnStepChosen);
      leader = nullptr;  // the knob's follow link reaches tracker controls only
    } else if (detail::IsEditorWord(type, "slider") && mp != nullptr) {
      auto* slider = new ZSkinSlider(this, target, value, false);
      control = slider;
      slider->LoadSkin(element, images);
      scale = &slider->scale.x;
      attach(*slider);
      trackerRules(*slider);
      leader = slider;
    } else if (detail::IsEditorWord(type, "xypad") && mp != nullptr) {
      ZMultiParameter& second = XYPadPartner(element);
      auto* pad = new ZSkinXYPad(this, target, value, second.Value.GetValueObject());
      control = pad;
      ShowBanks(*pad, *mp);
      pad->LoadSkin(element, images);
      scale = &pad->scale.x;
      attach(*pad);
      // Both multiparameters refresh the pad, so a change of either shows at once.
      ZPluginWindow::AttachParameter(*pad, *second.GetValueParameter());
      second.GetValueParameter()->OnChangePosted.AddListener(linkFor(*pad), &ZEditorControlLink::OnParameterChanged);
      second.EditorControls.push_back(linkFor(*pad));
      auto& held = drivenLinks_.emplace_back(std::make_unique<ZEditorControlLink>(*pad, &second));
      pad->gestureEvent.AddListener(held.get(), &ZEditorControlLink::OnGesture);
      leader = nullptr;  // a pad is no tracker a knob can follow
    } else if (detail::IsEditorWord(type, "order") && mp != nullptr) {
      auto* order = new ZSkinOrderControl(this, target, mp->GetValueParameter());
      control = order;
      order->ownerPlugin = &plugin;
      mp->FillOrderControl(*order);
      order->ReadValue();
      order->LoadSkin(element, images);
      scale = &order->scale.x;
      attach(*order);
      ReadEnablingParameters(*order, element);
      leader = nullptr;
    } else if (detail::IsEditorWord(type, "image") && mp != nullptr) {
      auto* image = new ZSkinImage(this, target);
      control = image;
      image->LoadSkin(element, images);
      attach(*image);
      showHelp = false;
    } else if (detail::IsEditorWord(type, "needle") && mp != nullptr) {
      auto* needle = new ZSkinNeedle(this, target, value);
      control = needle;
      needle->position = position;
      needle->LoadSkin(element, images);
      scale = &needle->scale.x;
      attach(*needle);
      leader = nullptr;  // the knob's follow link reaches tracker controls only
    } else if (detail::IsEditorWord(type, "meter") && mp != nullptr) {
      ZSkinAttributes::ReadRequiredPair(element, "size");
      ZMultiParameterMeterDisplay& shown = mp->MeterDisplay();
      shown.colors[0] = ZSkinAttributes::ReadColor(element, "color1", kMeterDefaultColor);
      shown.colors[1] = ZSkinAttributes::ReadColor(element, "color2", kMeterDefaultColor);
      auto* meter = new ZSkinMeter(this, target, *mp, shown);
      control = meter;
      meter->cellSize = std::clamp(ZSkinAttributes::ReadInt(element, "linesize", 0), 0, kDesignLimit);
      mp->GetValueParameter()->OnChangePosted.AddListener(linkFor(*meter), &ZEditorControlLink::OnParameterChanged);
      leader = nullptr;  // the knob's follow link reaches tracker controls only
    } else if (detail::IsEditorWord(type, "units") && mp != nullptr) {
      // The value text in its skin picture, a tracker over the value parameter's value; a
      // following knob leads from it, and it keeps no follower of its own.
      auto* box = new ZSkinValueBox(this, target, mp->GetValueParameter());
      control = box;
      box->LoadSkin(element, images);
      scale = &box->scale.x;
      attach(*box);
      leader = box;
    } else if (detail::IsEditorWord(type, "set") && mp != nullptr) {
      auto* area = new ZSkinSetArea(this, target, mp->GetValueParameter());
      control = area;
      area->LoadSkin(element, images);
      scale = &area->scale.x;
      showHelp = false;
    } else if (detail::IsEditorWord(type, "text")) {
      auto* text = new ZSkinText(this, target);
      control = text;
      text->LoadSkin(element, images);
      scale = &text->scale.x;
      if (mp != nullptr) attach(*text);
      showHelp = false;
    } else {
      return false;  // a type this editor does not know creates nothing
    }
    if (mp != nullptr) {
      if (showHelp) {
        control->SetHelpText(mp->GetHelpText());
      }
      if (ZSkinAttributes::ReadInt(element, "hideonbypass", 0) != 0) {
        mp->HideOnBypass = true;
        plugin.Bypass.OnChangePosted.AddListenerOnce(mp, &ZMultiParameter::OnControlStateChanged);
      }
    }
  }
  if (!display && ZSkinAttributes::ReadInt(element, "static", 0) != 0) {
    control->SetFlag(ZControlFlag::HitTestable, false);
  }
  const ZXMLAttributeNode* key = ZSkinAttributes::Find(element, "sortindex");
  if (!display && key != nullptr) control->sortKey = ReadSortKey(key->value);
  if (mp != nullptr && mp->GUIEditorMode2 == ZMultiParameter::kEditorModeTitleEnable) {
    mp->GetValueParameter()->OnChangePosted.AddListenerOnce(this, &ZPluginEditorWindow::OnTitleChanged);
  }
  ZPoint extent = LoadedSize(*control);
  if (ZSkinAttributes::Find(element, "size") != nullptr) {
    extent = ZSkinAttributes::ReadPair(element, "size", {0, 0});
  }
  extent = Limited(extent, 0);
  if (mp != nullptr) {
    mp->EditorControls.push_back(linkFor(*control));
    mp->UpdateControls();
  }
  placements.push_back({control, scale,
                        {position.x, position.y, position.x + extent.x - 1, position.y + extent.y - 1}});
  return display && !analyzer;
}
