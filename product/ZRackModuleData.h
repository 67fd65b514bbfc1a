#pragma once
// The settings rack modules keep beside their parameters, which the rack's parameter settings do
// not hold: a dynamics module's drawn shape and its switches (the gate's custom shape). Each
// module's are kept in the state under its place in the rack ("Order 1 - Gate") when they differ
// from the built-in rack's; a load puts every module's back to the built-in rack's first, so a
// state without them (one saved before they were kept) loads as it was saved.
//
// Threads: under the product's store locks, as the modules' own stores run.

#include <memory>
#include <utility>
#include <vector>

#include "core/ZString.h"

class ZAudioPluginWithFX;
class ZDynamics;
class ZXMLItem;

class ZRackModuleData {
 public:
  ZRackModuleData();
  ~ZRackModuleData();
  ZRackModuleData(const ZRackModuleData&) = delete;
  ZRackModuleData& operator=(const ZRackModuleData&) = delete;

  // Takes every module's settings as they stand now as the built-in rack's.
  void CaptureBaseline(ZAudioPluginWithFX& rack);
  // One "Module" sub-item of element (its place in "Id") per module whose settings differ from
  // the built-in rack's.
  void Store(ZAudioPluginWithFX& rack, ZXMLItem& element) const;
  // Each module's settings from its sub-item of element, or the built-in rack's when element
  // (which may be null) has none.
  void Load(ZAudioPluginWithFX& rack, ZXMLItem* element) const;

 private:
  struct Holder {
    ZString id;
    ZDynamics* module;
  };
  // The modules that keep such settings, each with its place in the rack; a place that repeats
  // takes its occurrence number.
  static std::vector<Holder> Holders(ZAudioPluginWithFX& rack);
  // The built-in rack's settings of the module at id; null for a module it did not have.
  const ZXMLItem* BaselineOf(const ZString& id) const;

  std::vector<std::pair<ZString, std::unique_ptr<ZXMLItem>>> baseline_;
};
