#pragma once
// The rack's settings as a user left them: every setting of the plug-in's host list (the
// modules', their modulators', the multiparameters' switches) whose stored form differs from the
// built-in rack's, leaving out those a running modulator drives. Each is kept under a stable
// identity, never an index: the entry's full host name (the module's path in the rack, its group
// and the parameter's name) and the parameter's key. A load first puts every setting back to the
// built-in rack's, so a state without the element sounds like a fresh instance.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/ZString.h"

class ZAudioPluginBase;
class ZParameter;
class ZXMLItem;

class ZRackSettings {
 public:
  // True for the parameters kept elsewhere (the public controls' values).
  using Exclusion = std::function<bool(const ZParameter&)>;

  ZRackSettings();
  ~ZRackSettings();
  ZRackSettings(const ZRackSettings&) = delete;
  ZRackSettings& operator=(const ZRackSettings&) = delete;

  // True for a setting: a stored parameter, or one without a key, which its owner keeps in its
  // own settings (a band's, a modulator's). A parameter with a key that is not stored is an
  // output (a meter).
  static bool IsSetting(const ZParameter& parameter);
  // True while a running modulator of the parameter's plug-in drives it: its value is then the
  // modulator's output, not a setting.
  static bool FollowsModulator(const ZParameter& parameter);

  // Takes the plug-in's settings as they stand now as the built-in rack's.
  void CaptureBaseline(ZAudioPluginBase& plugin, const Exclusion& excluded);
  // One "Setting" sub-item of element per setting that differs from the built-in rack's.
  void Store(ZAudioPluginBase& plugin, const Exclusion& excluded, ZXMLItem& element) const;
  // Checks element whole before anything changes ("ZException" on a damaged one); then every
  // setting goes back to the built-in rack's and the element's are applied. Returns the
  // identities the rack no longer has. element may be null: the built-in rack's alone.
  std::vector<ZString> Load(ZAudioPluginBase& plugin, const Exclusion& excluded,
                            const ZXMLItem* element) const;

 private:
  struct Baseline;
  std::map<std::string, std::unique_ptr<Baseline>> baseline_;
};
