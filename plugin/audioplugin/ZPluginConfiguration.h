#pragma once
// The two per-user configuration files outside any host project. "ZPluginConfiguration.xml" in
// the user data root holds six process-wide options, read once by the first plug-in constructed
// in the process and never written back; "GlobalConfiguration.xml" is read and written by the
// editor's settings actions. Both may be in any form that ZXMLItem::LoadFromStream reads.

#include <cstdint>

#include "core/ZString.h"

class ZXMLItem;

// The process-wide options: one byte each, the low eight bits of the attribute; nonzero is on.
struct ZPluginOptions {
  // "ACM" doubles as the marker that the options are not loaded yet.
  static constexpr uint8_t kNotLoaded = 255;

  uint8_t ACM = kNotLoaded;
  uint8_t Surround = 0;
  uint8_t Ambisonics = 0;
  uint8_t ConfirmationEnabled = 1;
  uint8_t DefaultColorsByType = 1;
  uint8_t AllowStyleChangeToFit = 1;

  bool IsLoaded() const noexcept { return ACM != kNotLoaded; }
  // Every option from the root's attribute of its name, the default when it is missing.
  void ReadFrom(ZXMLItem& root);

  // The one record of the process. Written by the first plug-in constructor only (hosts create
  // instances on one thread), read afterwards without a lock.
  static ZPluginOptions& Global() noexcept;
};

class ZPluginConfiguration {
 public:
  static ZString PluginFileName() { return ZString("ZPluginConfiguration.xml"); }
  static ZString GlobalFileName() { return ZString("GlobalConfiguration.xml"); }

  // Fills item from the file at path. A framework error on the way (no such file, a read error,
  // an unknown form) names the item "Configuration" and ends there; the item keeps what it had.
  static void Load(ZXMLItem& item, const ZString& path);
  // "ZPluginConfiguration.xml" of the user data root.
  static void LoadPluginConfiguration(ZXMLItem& item);
  // Reads the plug-in configuration into the process-wide options. A missing or damaged file
  // leaves every option at its default and is not reported.
  static void LoadGlobalOptions();
  // Names the item "Configuration", drops its "BandPluginDefaultSettings" elements and writes it
  // as XML text. Errors pass on to the caller.
  static void Save(ZXMLItem& item, const ZString& path);
};
