#include "editor/rack/ZModulePanel.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "editor/rack/ZModuleDisplay.h"
#include "editor/rack/ZModuleMetersDisplay.h"
#include "editor/rack/ZPanelBinding.h"
#include "gui/ZButtonBase.h"
#include "gui/ZControlFlags.h"
#include "gui/layouts/ZGridLayout.h"
#include "gui/layouts/ZLineLayout.h"
#include "io/ZXMLItem.h"
#include "modulation/ZLFO.h"
#include "plugin/base/ZHostParameterEntry.h"
#include "plugin/parameters/ZFileParameter.h"
#include "plugin/parameters/ZLabelParameter.h"
#include "plugin/parameters/ZParameterClasses.h"
#include "plugin/presets/ZPresetManagerPluginGroupBase.h"
#include "widgets/controls/ZCheckBox.h"
#include "widgets/controls/ZKnob.h"
#include "widgets/controls/ZPanel.h"
#include "widgets/controls/ZStatic.h"
#include "widgets/controls/ZTabSet.h"
#include "widgets/controls/ZValueButton.h"
#include "widgets/files/ZFileParameterControl.h"

namespace {

constexpr int32_t kLabelFlags = 24;
constexpr int32_t kGroupCaption = 1;
constexpr uint8_t kNotAGroupBoundary = 0x04;
constexpr int32_t kPanelKnobHeight = 36;

ZCaptionRef Label(const ZString& text) { return ZCaptionRef::FromString(text, kLabelFlags); }

// A control without a label of its own takes both columns of the body's row.
void AttachAcrossRow(ZControl& body, ZControl& control) {
  ZLayout& rows = *body.layouts.back();
  rows.Attach(control);
  rows.SetSpan(control, 2, true);
}

// The parameter's name as the panel shows it.
ZString ShownName(const ZParameter& parameter) {
  const ZString name = parameter.GetName(false);
  return name.Length() > 0 ? name : parameter.GetDisplayName();
}

// The preset buttons: their ids name the group and the step.
struct PresetButton {
  const char* id;
  const char* caption;
  int32_t step;  // 0 stores
};
constexpr PresetButton kPresetButtons[] = {
    {"PreviousPreset", "<", -1}, {"NextPreset", ">", 1}, {"StorePreset", "Save", 0}};

}  // namespace

ZModulePanel::ZModulePanel(ZControl* parent, ZAudioPlugin& plugin)
    : ZModulePanel(parent, plugin, nullptr, plugin.GetRegisteredParameters()) {}

ZModulePanel::ZModulePanel(ZControl* parent, ZAudioPlugin& owner, ZAudioPlugin::ZLFO& modulator)
    : ZModulePanel(parent, owner, &modulator, CollectModulator(owner, modulator, nullptr)) {}

ZModulePanel::ZModulePanel(ZControl* parent, ZAudioPlugin& plugin, ZAudioPlugin::ZLFO* modulator,
                           std::vector<ZParameter*> parameters)
    : ZControl(parent, plugin.GetDisplayName()),
      plugin_(plugin),
      modulator_(modulator),
      builtFrom_(std::move(parameters)),
      builtEntryCount_(plugin.GetParameterEntryCount()) {
  SetFlag(ZControlFlag::Visible, true);
  // The meters' column first: it stands beside the displays and every group below them.
  std::unique_ptr<ZModuleDisplay> meters =
      modulator_ == nullptr ? ZModuleMetersDisplay::Create(*this, plugin_) : nullptr;
  displaySlot_ = new ZControl(this, ZString("Displays"));  // a child: the panel owns it
  displaySlot_->SetFlag(ZControlFlag::Visible, true);
  (new ZSideLayout(*this, ZSideLayout::kTop))->Attach(*displaySlot_);
  // The displays one under the other: a panel with many (a modulator's six) stays as wide as
  // its widest display.
  new ZGridLayout(*displaySlot_, 1);
  if (modulator_ != nullptr) CollectModulator(plugin_, *modulator_, &sections_);
  Build();
  displays_ = modulator_ != nullptr ? ZModuleDisplay::Create(*modulator_, *displaySlot_)
                                    : ZModuleDisplay::Create(plugin_, *displaySlot_);
  if (meters) displays_.push_back(std::move(meters));
}

std::vector<ZParameter*> ZModulePanel::ModulatorParameters(ZAudioPlugin& owner,
                                                           const ZAudioPlugin::ZLFO& modulator) {
  return CollectModulator(owner, modulator, nullptr);
}

std::vector<ZParameter*> ZModulePanel::CollectModulator(ZAudioPlugin& owner,
                                                        const ZAudioPlugin::ZLFO& modulator,
                                                        std::vector<ZString>* sections) {
  const std::string group = modulator.MainGroup().ToUtf8() + " - ";
  std::vector<ZParameter*> parameters;
  for (int32_t i = 0; i < owner.GetParameterEntryCount(); ++i) {
    ZAudioPluginBase::Parameter& entry = owner.GetParameterEntry(i);
    const char* name = entry.GetHostName();
    if (name == nullptr || std::strncmp(name, group.c_str(), group.size()) != 0) continue;
    parameters.push_back(entry.GetParameter());
    if (sections == nullptr) continue;
    const std::string rest(name + group.size());
    const size_t end = rest.rfind(" - ");
    sections->push_back(end == std::string::npos ? ZString()
                                                 : ZString::FromUtf8(rest.substr(0, end)));
  }
  return parameters;
}

ZModulePanel::~ZModulePanel() {
  displays_.clear();
  bindings_.clear();
}

ZControl* ZModulePanel::ControlOf(const ZParameter& parameter) const {
  for (const Entry& entry : entries_) {
    if (entry.parameter == &parameter) return entry.control;
  }
  return nullptr;
}

const ZModulePanel::Group* ZModulePanel::GroupOf(const ZParameter& header) const {
  for (const Group& group : groups_) {
    if (group.header == &header) return &group;
  }
  return nullptr;
}

bool ZModulePanel::IsCurrent() const {
  if (modulator_ != nullptr) return plugin_.GetParameterEntryCount() == builtEntryCount_;
  return plugin_.GetRegisteredParameters() == builtFrom_;
}

void ZModulePanel::Build() {
  // A modulator's sections are the tabs of one tab set.
  if (!sections_.empty()) StartTabSet(nullptr, ZString("Sections"));
  // The group of each section seen, in the order of first appearance.
  std::vector<std::pair<ZString, int32_t>> sectionGroups;
  for (size_t i = 0; i < builtFrom_.size(); ++i) {
    ZParameter* parameter = builtFrom_[i];
    if (!sections_.empty()) {
      const ZString& section = sections_[i];
      auto found = std::find_if(sectionGroups.begin(), sectionGroups.end(),
                                [&](const auto& known) { return known.first == section; });
      if (found == sectionGroups.end()) {
        StartGroup(nullptr, section.Length() > 0 ? section : modulator_->MainGroup());
        sectionGroups.emplace_back(section, static_cast<int32_t>(groups_.size()) - 1);
        found = sectionGroups.end() - 1;
      }
      bodyGroup_ = found->second;
    }
    switch (parameter->GetKind()) {
      case ZParameterBase::kKindPresetSelector: {
        auto& header = static_cast<ZPresetSelectorParameter&>(*parameter);
        // A header that is no group boundary only titles a row of its group.
        if ((header.GetSwitchFlags() & kNotAGroupBoundary) != 0 && !groups_.empty()) {
          AddParameterControl(header);
          break;
        }
        StartGroup(&header);
        break;
      }
      case ZParameterBase::kKindTabState:
        StartTabSet(&static_cast<ZTabStateParameter&>(*parameter), parameter->GetKey());
        break;
      default:
        AddParameterControl(*parameter);
        break;
    }
  }
  for (int32_t i = 0; i < static_cast<int32_t>(tabSets_.size()); ++i) {
    const TabSet& set = tabSets_[static_cast<size_t>(i)];
    if (!set.groups.empty())
      SelectTab(i, set.parameter != nullptr ? set.parameter->GetTabIndex() : 0);
  }
}

ZModulePanel::Group& ZModulePanel::StartGroup(ZPresetSelectorParameter* header,
                                              const ZString& title) {
  const auto index = static_cast<int32_t>(groups_.size());
  auto* panel =
      new ZPanel(this, header != nullptr ? header->GetKey() : ZString("Parameters"), true);
  panel->SetFlag(ZControlFlag::Visible, true);
  (new ZSideLayout(*this, ZSideLayout::kTop))->Attach(*panel);
  Group& group = groups_.emplace_back();
  group.header = header;
  group.panel = panel;
  if (openTabSet_ >= 0) {
    TabSet& set = tabSets_[static_cast<size_t>(openTabSet_)];
    group.tabSet = openTabSet_;
    set.groups.push_back(index);
    set.tabs->AddTab(Label(header != nullptr ? ShownName(*header) : title));
  }
  if (header == nullptr) {
    if (title.Length() > 0) panel->SetCaption(title, kGroupCaption);
    new ZGridLayout(*panel, 2);
    return group;
  }
  panel->SetCaption(ShownName(*header), kGroupCaption);
  auto* top = new ZSideLayout(*panel, ZSideLayout::kTop);
  ZControl* edited = nullptr;
  if ((header->GetSwitchFlags() & ZPresetSelectorParameter::kHasSwitch) != 0) {
    group.switchBox = new ZCheckBox(panel, ZString("Switch"), Label(ShownName(*header)),
                                    ZCheckStateRef::Of(header->IsOn() ? 1 : 0));
    group.switchBox->SetFlag(ZControlFlag::Visible, true);
    top->Attach(*group.switchBox);
    edited = group.switchBox;
  }
  if ((header->GetMenuOptions() & ZPresetSelectorParameter::kCollapsible) != 0) {
    panel->SetFlag(ZControlFlag::Collapsable, true);
    panel->SetCollapsedState(header->GetCollapseState() != 0);
    panel->changeEvents[0].AddListener(this, &ZModulePanel::OnGroupChanged);
  }
  if (header->GetPresetManager() != nullptr) AddPresetButtons(index);
  new ZGridLayout(*panel, 2);
  entries_.push_back({header, panel});
  auto& binding = *bindings_.emplace_back(std::make_unique<ZPanelBinding>(*header, *panel, edited));
  if (group.tabSet >= 0) {
    binding.alsoShown = [this, index] {
      const Group& g = groups_[static_cast<size_t>(index)];
      const TabSet& set = tabSets_[static_cast<size_t>(g.tabSet)];
      return set.groups[static_cast<size_t>(set.tabs->GetSelected())] == index;
    };
  }
  return group;
}

void ZModulePanel::AddPresetButtons(int32_t group) {
  ZControl& panel = *groups_[static_cast<size_t>(group)].panel;
  ZLayout& row = *panel.layouts.back();
  for (const PresetButton& b : kPresetButtons) {
    auto* button =
        new ZButton(&panel, ZString::FromCString(b.id), Label(ZString::FromCString(b.caption)),
                    ZClickHandler(this, &ZModulePanel::OnPresetButton));
    button->SetFlag(ZControlFlag::Visible, true);
    row.Attach(*button);
  }
}

void ZModulePanel::StartTabSet(ZTabStateParameter* parameter, const ZString& id) {
  // A row that scrolls: a panel with many groups (a modulator's) keeps to its window's width.
  auto* tabs = new ZTabSet(this, id, false);
  tabs->SetFlag(ZControlFlag::Visible, true);
  (new ZSideLayout(*this, ZSideLayout::kTop))->Attach(*tabs);
  tabs->changeEvents[0].AddListener(this, &ZModulePanel::OnTabChanged);
  openTabSet_ = static_cast<int32_t>(tabSets_.size());
  tabSets_.push_back({parameter, tabs, {}});
  if (parameter == nullptr) return;
  entries_.push_back({parameter, tabs});
  bindings_.push_back(std::make_unique<ZPanelBinding>(*parameter, *tabs, nullptr));
}

ZControl& ZModulePanel::GroupBody() {
  if (bodyGroup_ >= 0) return *groups_[static_cast<size_t>(bodyGroup_)].panel;
  if (groups_.empty() || (openTabSet_ >= 0 && groups_.back().tabSet != openTabSet_)) {
    StartGroup(nullptr);
  }
  return *groups_.back().panel;
}

void ZModulePanel::AddParameterControl(ZParameter& parameter) {
  ZControl& body = GroupBody();
  ZNormalizedValue* value = parameter.GetValueObject();
  const ZString id = parameter.GetKey().Length() > 0 ? parameter.GetKey() : ShownName(parameter);
  ZControl* control = nullptr;
  ZControl* edited = nullptr;
  const int32_t kind = parameter.GetKind();
  if (kind == ZParameterBase::kKindOnOff || kind == ZParameterBase::kKindPresetSelector) {
    // The box carries its own caption: it takes the label's cell as well, so that the labels
    // after it stay beside their own controls.
    control = edited = new ZCheckBox(&body, id, Label(ShownName(parameter)),
                                     ZCheckStateRef::Of(parameter.GetNormalized() >= 0.5 ? 1 : 0));
    AttachAcrossRow(body, *control);
  } else if (kind == ZLabelParameter::kKindLabel) {
    // A caption heads the rows below it across both columns.
    control = new ZStatic(&body, id, Label(ShownName(parameter)), false);
    AttachAcrossRow(body, *control);
  } else if (kind == ZFileParameter::kKindFile) {
    // The inline form makes itself the body's primary child and gives no control back.
    control = CreateFileParameterControl(static_cast<ZFileParameter&>(parameter), body, nullptr);
    if (control == nullptr) return;
    ZControl::AddLabel(body, Label(ShownName(parameter)), *control);
  } else if (value == nullptr) {
    control = new ZStatic(&body, id, Label(parameter.GetValueText()), false);
    ZControl::AddLabel(body, Label(ShownName(parameter)), *control);
  } else if (kind == ZParameterBase::kKindChoice || kind == ZParameterBase::kKindInteger) {
    auto* button = new ZValueButton(&body, id, value, false);
    if (kind == ZParameterBase::kKindChoice) {
      button->options = static_cast<uint8_t>(button->options | ZValueControl::kChooserEnabled);
    }
    ZControl::AddLabel(body, Label(ShownName(parameter)), *button);
    control = edited = button;
  } else {
    auto* knob = new ZKnob(&body, id, value, false);
    // The knob element writes its value text in the lower half of the control: room for two
    // lines, or the text is cut.
    knob->minClientSize.y = kPanelKnobHeight;
    ZControl::AddLabel(body, Label(ShownName(parameter)), *knob);
    control = edited = knob;
  }
  control->SetFlag(ZControlFlag::Visible, true);
  control->SetHelpText(parameter.GetHelpText());
  entries_.push_back({&parameter, control});
  bindings_.push_back(std::make_unique<ZPanelBinding>(parameter, *control, edited));
}

int32_t ZModulePanel::GroupOfPanel(const ZControl* panel) const {
  for (size_t i = 0; i < groups_.size(); ++i) {
    if (groups_[i].panel == panel) return static_cast<int32_t>(i);
  }
  return -1;
}

void ZModulePanel::SetGroupCollapsed(int32_t group, bool collapsed) {
  if (group < 0 || group >= static_cast<int32_t>(groups_.size())) return;
  Group& g = groups_[static_cast<size_t>(group)];
  if (!g.panel->HasFlag(ZControlFlag::Collapsable)) return;
  g.panel->SetCollapsedState(collapsed);
  if (g.header != nullptr) g.header->SetCollapseState(collapsed ? 1 : 0);
}

void ZModulePanel::OnGroupChanged(ZControlEventPayload* payload) {
  const int32_t group = GroupOfPanel(payload != nullptr ? payload->control : nullptr);
  if (group < 0) return;
  const Group& g = groups_[static_cast<size_t>(group)];
  if (g.header != nullptr) g.header->SetCollapseState(g.panel->IsCollapsed() ? 1 : 0);
}

void ZModulePanel::SelectTab(int32_t tabSet, int32_t index) {
  if (tabSet < 0 || tabSet >= static_cast<int32_t>(tabSets_.size())) return;
  TabSet& set = tabSets_[static_cast<size_t>(tabSet)];
  if (set.groups.empty()) return;
  index = std::clamp(index, 0, static_cast<int32_t>(set.groups.size()) - 1);
  if (set.parameter != nullptr) set.parameter->SetTabIndex(index);
  if (set.tabs->GetSelected() != index) set.tabs->SetSelected(index, false);
  for (size_t i = 0; i < set.groups.size(); ++i) {
    ZPanel& panel = *groups_[static_cast<size_t>(set.groups[i])].panel;
    const Group& g = groups_[static_cast<size_t>(set.groups[i])];
    const bool headerVisible =
        g.header == nullptr || (g.header->GetFlagsE() & ZParameter::kControlVisible) != 0;
    panel.SetVisible(static_cast<int32_t>(i) == index && headerVisible);
  }
  // Without a style the panel is not laid out yet; its first layout places it.
  if (GetStyle() != nullptr) RedoLayout();
}

void ZModulePanel::OnTabChanged(ZControlEventPayload* payload) {
  for (size_t i = 0; i < tabSets_.size(); ++i) {
    if (payload != nullptr && payload->control == tabSets_[i].tabs) {
      SelectTab(static_cast<int32_t>(i), tabSets_[i].tabs->GetSelected());
    }
  }
}

void ZModulePanel::Tick() {
  for (const auto& display : displays_) display->Tick();
}

bool ZModulePanel::StoreGroupPreset(int32_t group) {
  if (group < 0 || group >= static_cast<int32_t>(groups_.size())) return false;
  const Group& g = groups_[static_cast<size_t>(group)];
  ZPresetManagerPluginGroupBase* manager =
      g.header != nullptr ? g.header->GetPresetManager() : nullptr;
  if (manager == nullptr) return false;
  manager->LoadPresets();
  ZXMLItem preset(ZString("preset"));
  const int32_t count = manager->GetDatabase().SubItemCount();
  if (!manager->GetGroupTarget().StorePreset(preset, count, this, false, ZString())) return false;
  return manager->EditPresets(
      [&](ZXMLItem& database) { database.AddSubItem(ZString("preset"))->CopyAttributes(preset); });
}

bool ZModulePanel::LoadAdjacentGroupPreset(int32_t group, int32_t step) {
  if (group < 0 || group >= static_cast<int32_t>(groups_.size())) return false;
  const Group& g = groups_[static_cast<size_t>(group)];
  ZPresetManagerPluginGroupBase* manager =
      g.header != nullptr ? g.header->GetPresetManager() : nullptr;
  return manager != nullptr && manager->LoadAdjacentPreset(this, step);
}

void ZModulePanel::OnPresetButton(ZClickEventPayload* payload) {
  ZControl* button = payload != nullptr ? payload->control : nullptr;
  if (button == nullptr) return;
  const int32_t group = GroupOfPanel(button->parent);
  for (const PresetButton& b : kPresetButtons) {
    if (button->id == ZString::FromCString(b.id)) {
      if (b.step == 0)
        StoreGroupPreset(group);
      else
        LoadAdjacentGroupPreset(group, b.step);
    }
  }
}
