#pragma once

// ZPresetManagerPluginGroupBase: the preset database of one parameter group, kept by the group's
// header. A group preset holds exactly the group's parameters, stored and loaded through the
// owner plug-in's group storage.

#include <cstdint>

#include "io/ZPresetTarget.h"
#include "plugin/presets/ZPresetManager.h"

class ZPresetSelectorParameter;

class ZPresetManagerPluginGroupBase : public ZPresetManager {
 public:
  // The preset target of the group: the header it serves and a number given by the module.
  class Target : public ZPresetTarget {
   public:
    Target(ZPresetSelectorParameter& header, int32_t number) : header_(header), number_(number) {}

    int32_t GetNumber() const noexcept { return number_; }
    // Names the preset, then stores the group into it; false without an owner plug-in or when
    // the naming was cancelled.
    bool StorePreset(ZXMLItem& node, int32_t index, ZControl* parent, bool silent,
                     const ZString& proposedName) override;
    // Loads the group from the preset, then lets the plug-in run its after-load steps whatever
    // happened; false without an owner plug-in or when the load failed.
    bool LoadPreset(ZXMLItem& node, ZControl* parent) override;

   private:
    ZPresetSelectorParameter& header_;
    int32_t number_;
  };

  // Makes the group's manager on the database of folderName and hands it to the header, which
  // owns it from then on (a manager it had before is deleted).
  static ZPresetManagerPluginGroupBase& Create(ZPresetSelectorParameter& header,
                                               const ZString& folderName, int32_t number);

  ZPresetManagerPluginGroupBase(ZPresetSelectorParameter& header, const ZString& folderName,
                                int32_t number);

  Target& GetGroupTarget() noexcept { return target_; }

 private:
  Target target_;
};
