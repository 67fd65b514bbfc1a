#pragma once
// The settings rack modules keep beside their parameters, which the rack's parameter settings do
// not hold: each module's own data (ZAudioPlugin::StoreModuleData: a gate's drawn shape, a
// limiter's shapes, a compressor's curves, an equaliser's slopes and bands). Each module's are
// kept in the state under its place in the rack ("Order 1 - Gate") when they differ from the
// built-in rack's; a load puts every module's back to the built-in rack's first, so a state
// without them (one saved before they were kept) loads as it was saved.
//
// Threads: under the product's store locks, as the modules' own stores run.

#include <memory>
#include <string>
#include <vector>

#include "core/ZString.h"

class ZAudioPlugin;
class ZAudioPluginWithFX;
class ZXMLItem;

class ZRackModuleData {
 public:
  ZRackModuleData();
  ~ZRackModuleData();
  ZRackModuleData(const ZRackModuleData&) = delete;
  ZRackModuleData& operator=(const ZRackModuleData&) = delete;

  // Takes every module's data as it stands now as the built-in rack's.
  void CaptureBaseline(ZAudioPluginWithFX& rack);
  // One "Module" sub-item of element (its place in "Id") per module whose data differ from the
  // built-in rack's.
  void Store(ZAudioPluginWithFX& rack, ZXMLItem& element) const;
  // Each module's data from its sub-item of element (the last one of its place), or the built-in
  // rack's when element (which may be null) has none; runs after the rack's settings, whose
  // parameters keep their positions. A module that refuses its data keeps what it had. Returns
  // the problems for the load report: places the rack lacks and refusals; the document read is
  // never changed.
  std::vector<ZString> Load(ZAudioPluginWithFX& rack, const ZXMLItem* element) const;

 private:
  struct Holder {
    ZString id;
    ZAudioPlugin* module;
  };
  struct Baseline {
    ZString id;
    std::unique_ptr<ZXMLItem> data;
    // The data's compact text, which every store compares with.
    std::string text;
  };
  // Every module of the rack, nested ones too, each with its place in the rack; a place that
  // repeats takes its occurrence number.
  static std::vector<Holder> Holders(ZAudioPluginWithFX& rack);
  // The built-in rack's data of the module at id; null for a module it did not have.
  const Baseline* BaselineOf(const ZString& id) const;

  std::vector<Baseline> baseline_;
};
