#pragma once

// ZPluginSettingsFile: the plug-in's settings as a ".settings" file: one line of "$", the
// Base64 of the document with root "settings" (zlib-wrapped ZBX, or XML text while the document
// model's text switch is on) and CR LF. Reading takes every form the document loader knows.
//
// Threads: [main thread] everything; the plug-in's store takes its own locks.

#include "core/ZString.h"

class ZAudioPlugin;
class ZStream;
class ZXMLItem;

class ZPluginSettingsFile {
 public:
  static constexpr char kExtension[] = "settings";
  static constexpr char kRootName[] = "settings";

  // Written aside and renamed over path: a failed save leaves the old file as it was.
  static void Save(ZAudioPlugin& plugin, const ZString& path);
  // The file's document into the plug-in as one undo step. Throws ZException with nothing
  // changed when the file cannot be read or holds no document.
  static void Load(ZAudioPlugin& plugin, const ZString& path);
  static void Load(ZAudioPlugin& plugin, ZStream& stream);
  // The line Save writes, without its CR LF.
  static ZString SaveToLine(ZAudioPlugin& plugin);
  // The plug-in's whole settings into root, and back from a loaded document (one undo step;
  // a root without a name is no document: ZException, nothing changed).
  static void StoreInto(ZAudioPlugin& plugin, ZXMLItem& root);
  static void LoadFrom(ZAudioPlugin& plugin, ZXMLItem& root);
};
