#pragma once
// Finds the host parameter that a name stored by an older version refers to. Names changed
// between versions, so a name that no longer matches is rewritten step by step into the current
// naming (equaliser bands, parenthesised details, MIDI controller, macro control and LFO
// prefixes), then tried with a band prefix, as a part of a longer name and last by the words it
// shares with the entries. Every name that needed more than the direct lookup is written to the
// plug-in tree's replacement log.
//
// [main thread] Runs on the thread that loads a document; nothing here is locked.

#include <cstdint>

#include "core/ZPointerArray.h"
#include "core/ZString.h"
#include "core/ZStringArray.h"

// What resolution needs of the plug-in's host parameter list.
class ZParameterNameIndex {
 public:
  // The list's lookup: exact, with the plug-in's own rewrite, a warning box on a miss and the
  // "Band 1 " retry; -1 when not found.
  virtual int32_t FindParameterByName(const ZString& name) = 0;
  // The name index alone: exact and case-sensitive, no warning, no retry; -1 when not found.
  virtual int32_t FindParameterExact(const ZString& name) = 0;
  // The plug-in's own rewrite of an old name; true when it rewrote it.
  virtual bool ReplaceParameterName(ZString& name) = 0;
  virtual int32_t GetHostEntryCount() const = 0;
  // The host name of an entry; empty outside the list.
  virtual ZString GetParameterName(int32_t index) const = 0;

 protected:
  ~ZParameterNameIndex() = default;
};

class ZParameterNameResolver {
 public:
  // The separator of a log line, and the marks of its end.
  static constexpr char kLogArrow[] = "   >>>>   ";
  static constexpr char kSimilarityMark[] = "   (similarity!)";
  static constexpr char kNotFoundMark[] = "(not found)";

  // The entry for name, or -1. resolved, when given, receives the host name of the entry found
  // when a rewrite or the word search was needed (untouched on a direct hit). Lines go to log.
  int32_t Resolve(ZParameterNameIndex& index, ZString name, ZString* resolved, ZString& log);

  // Drops the word lists of the entries (and their array's storage unless keepStorage); the list
  // owner calls it whenever its host list is emptied.
  void ClearSimilarityCache(bool keepStorage) noexcept { cache_.Clear(false, !keepStorage); }

 private:
  // Steps that rewrite the name in place.
  static void RewriteOldNaming(ZString& name);
  static void RewriteMultiParameter(ZString& name);
  static void RewriteLFO(ZString& name);
  static void RewriteMultiParameterRange(ZString& name);
  // The band and similarity searches; sets similar when only shared words matched.
  int32_t SearchBandsAndWords(ZParameterNameIndex& index, const ZString& name, bool& similar);
  int32_t SearchWords(ZParameterNameIndex& index, const ZString& name);

  ZPointerArray<ZStringArray, true, ZPushGrowth::kPowerOfTwo> cache_;
};
