#pragma once
// The rack's settings as a user left them: every setting of the plug-in's host list (the
// modules', their modulators', the multiparameters' switches) whose stored form differs from the
// built-in rack's, leaving out those a running modulator drives. Each is kept under a stable
// identity, never an index: the entry's full host name (the module's path in the rack, its group
// and the parameter's name) and the parameter's key. A load first puts every setting back to the
// built-in rack's, so a state without the element sounds like a fresh instance.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "core/ZString.h"
#include "product/ZRackBaselines.h"

class ZAudioPluginBase;
class ZBXStreamedSave;
class ZParameter;
class ZParameterOwner;
class ZXMLItem;

class ZRackSettings {
 public:
  // True for the parameters kept elsewhere (the public controls' values).
  using Exclusion = std::function<bool(const ZParameter&)>;
  // True for the owners whose settings a pass leaves alone.
  using OwnerExclusion = std::function<bool(const ZParameterOwner*)>;

  ZRackSettings();
  ~ZRackSettings();
  ZRackSettings(const ZRackSettings&) = delete;
  ZRackSettings& operator=(const ZRackSettings&) = delete;

  // True for a setting: every parameter the user or the host can change, whether its module
  // stores it or keeps it in settings of its own (a band's, a modulator's, a multiparameter's
  // switches, an equaliser graph's slopes). An output (a meter) is none, and a command switch
  // starts an action.
  static bool IsSetting(const ZParameter& parameter);
  // The parameters of the plug-in's list that a running modulator drives (one of their
  // module's, or of a container around it): their values are its output, not settings.
  static std::unordered_set<const ZParameter*> ModulatorTargets(ZAudioPluginBase& plugin);

  // Takes the plug-in's settings as they stand now as the built-in rack's.
  void CaptureBaseline(ZAudioPluginBase& plugin, const Exclusion& excluded);
  // One "Setting" sub-item of element per setting that differs from the built-in rack's; with
  // streamed, each is told to it once complete.
  void Store(ZAudioPluginBase& plugin, const Exclusion& excluded, ZXMLItem& element,
             ZBXStreamedSave* streamed = nullptr) const;

 private:
  struct Listed;
  struct ListedSet;

 public:
  // What Store writes, kept aside in a compact form: the state a load puts back if it fails
  // part-way, which only that load reads.
  class Aside {
   public:
    bool IsEmpty() const { return settings_.empty(); }
    // False when it leaves out the settings a failed load could not have changed yet.
    bool CoversAll() const { return !untouched_; }
    // The owners whose settings it leaves out, which putting it back leaves as they are; empty
    // for none.
    const OwnerExclusion& Untouched() const { return untouched_; }
    void Clear();

   private:
    friend class ZRackSettings;
    struct Setting {
      // The setting's place in listing_.
      size_t listedAt;
      // The stored form's place in bytes_.
      uint32_t bytesAt;
      uint32_t byteCount;
    };
    std::vector<Setting> settings_;
    // The names come from the listing the aside was taken with, kept even when the failed
    // load lists anew.
    std::shared_ptr<const ListedSet> listing_;
    std::vector<uint8_t> bytes_;
    // Written as XML text, as the stored form is while ZBX is switched off.
    bool text_ = false;
    OwnerExclusion untouched_;
  };
  // untouched: the owners whose settings the load cannot change before its last point of
  // refusal, which the aside leaves out (empty: none).
  void StoreAside(ZAudioPluginBase& plugin, const Exclusion& excluded, Aside& aside,
                  OwnerExclusion untouched = {}) const;
  // The element Store would have written when aside was taken.
  static void WriteAside(const Aside& aside, ZXMLItem& element);
  // An element read for a load and not yet applied.
  struct Reading {
    // A load walks thousands of them more than once: one matched in listing order names its
    // listing entry instead of copying its texts.
    struct Stored {
      // The listing entry whose texts it has; kUnlisted for those of named at namedAt.
      size_t listedAt;
      size_t namedAt;
      ZXMLItem* value;
      bool applied;
    };
    struct Named {
      ZString id;
      ZString key;
    };
    const ZXMLItem* element = nullptr;
    // The listing it was matched against.
    uint64_t generation = 0;
    std::shared_ptr<const ListedSet> listing;
    // In document order, for the report; a later one of the same identity takes the earlier's
    // place.
    std::vector<Stored> stored;
    std::vector<Named> named;
    // Each listed setting's place in stored, or kUnlisted.
    std::vector<size_t> own;

    // True when every stored form is a plain value: attributes alone, no modulation or other
    // sub-item whose load could refuse it.
    bool HoldsPlainValues() const;
    ZString IdOf(const Stored& setting) const;
    ZString KeyOf(const Stored& setting) const;
  };
  // Checks element whole ("ZException" on a damaged one) and finds each of its settings in the
  // list, changing nothing: a load reads the element before it takes the plug-in's locks.
  // element may be null.
  std::unique_ptr<Reading> Read(ZAudioPluginBase& plugin, const Exclusion& excluded,
                                const ZXMLItem* element) const;
  // Reads element (ahead: what Read gave for it, read anew when it is for another element or
  // the list changed since); then every setting goes back to the built-in rack's and the
  // element's are applied. Returns the identities the rack no longer has. element may be null:
  // the built-in rack's alone. The settings of the owners untouched names are left as they are.
  std::vector<ZString> Load(ZAudioPluginBase& plugin, const Exclusion& excluded,
                            const ZXMLItem* element, std::unique_ptr<Reading> ahead = nullptr,
                            const OwnerExclusion& untouched = {}) const;

 private:
  // Only the stored form's place in baselineBytes_: the tree behind it is read again when a
  // load applies it, as an instance keeps one for every setting of the rack.
  using Baseline = ZRackBaselines::Baseline;
  // One setting of the list with its identity. An instance lists thousands: the identity's texts
  // lie in its listing's one block, where the id and the key are read.
  struct Listed {
    ZParameter* parameter;
    // The identity's place in its listing's identities.
    uint32_t identityAt;
    uint32_t identityLength;
    // The id's length in bytes; the key follows the line break after it.
    uint32_t idLength;
    // Every byte of the identity is ASCII: its texts compare as 8-bit text, without decoding.
    bool ascii;
  };
  // A listing: its settings in list order and their identities one after another (the id, a
  // line break, the key, in UTF-8). Asides and readings keep the listing they were taken with.
  struct ListedSet {
    std::vector<Listed> entries;
    std::string identities;

    std::string_view Identity(const Listed& entry) const {
      return std::string_view(identities).substr(entry.identityAt, entry.identityLength);
    }
    std::string_view IdText(const Listed& entry) const {
      return Identity(entry).substr(0, entry.idLength);
    }
    std::string_view KeyText(const Listed& entry) const {
      return Identity(entry).substr(entry.idLength + 1);
    }
    ZString Id(const Listed& entry) const { return ZString::FromUtf8(IdText(entry)); }
    ZString Key(const Listed& entry) const { return ZString::FromUtf8(KeyText(entry)); }
  };
  // What a store or a load reads of every listed setting, packed in listing order: thousands of
  // settings meet the caches cold. baseline is its built-in value (null for none); bytesAt and
  // byteCount place that value's stored form in baselineBytes_.
  struct Packed {
    ZParameter* parameter;
    const Baseline* baseline;
    uint32_t bytesAt;
    uint32_t byteCount;
  };

  // Every setting once, in list order; a full host name that repeats takes its occurrence
  // number, so each identity names one parameter.
  const std::vector<Listed>& Listing(ZAudioPluginBase& plugin, const Exclusion& excluded) const;
  // Calls changed(place in the listing, stored form's item, its bytes, their count) for every
  // listed setting whose stored form differs from the built-in rack's, leaving out those of the
  // owners untouched names. The item is a sub-item that changed may move into a document.
  template <class Changed>
  void ForEachChanged(ZAudioPluginBase& plugin, const Exclusion& excluded,
                      const OwnerExclusion& untouched, Changed&& changed) const;
  // True when the count bytes at form are the built-in stored form packed places.
  bool SameRackForm(const uint8_t* form, size_t count, const Packed& packed) const;
  // Points every listed setting at its built-in value.
  void PointAtBaseline() const;
  // ModulatorTargets over the owners of the list's parameters, found with the listing.
  std::unordered_set<const ZParameter*> ListedModulatorTargets() const;
  // An identity's place in the listing; kCommandSwitch for a command switch's, else kUnlisted.
  size_t ListedAt(const std::string& identity) const;
  // The identity at place in listed_ and then commands_.
  std::string_view IdentityAt(size_t place) const;
  std::string_view ListedIdentity(const Listed& entry) const { return listed_->Identity(entry); }
  // Indexes the identities of a new listing.
  void IndexIdentities() const;
  static constexpr size_t kUnlisted = SIZE_MAX;
  static constexpr size_t kCommandSwitch = SIZE_MAX - 1;

  // By identity; filled only by CaptureBaseline, so the packed listing's pointers stay valid.
  ZRackBaselines baseline_;
  // The built-in stored forms, one after another in the order they were taken.
  std::vector<uint8_t> baselineBytes_;
  // The baselines were written as XML text, as stored forms are while ZBX is switched off.
  bool baselineText_ = false;
  // The listing, the list's parameters it was made from, and the place of each identity in it
  // (a command switch's too, so that a state that holds one reads as known).
  mutable std::shared_ptr<ListedSet> listed_;
  mutable std::vector<Packed> packed_;
  // The distinct owners of the list's parameters, in list order.
  mutable std::vector<const ZParameterOwner*> owners_;
  mutable std::vector<const ZParameter*> listedFrom_;
  // The list's stamp when it last held the parameters of listedFrom_; 0 for none.
  mutable uint64_t listedStamp_ = 0;
  mutable std::vector<std::string> commands_;
  // The identities of listed_ and then of commands_ by their place in that order, plus one (0
  // for a free slot): an open-addressed table at most half full, whose keys are the listing's
  // own texts.
  mutable std::vector<uint32_t> listedSlots_;
  // Changes with every new listing.
  mutable uint64_t listingGeneration_ = 0;
};
