#pragma once
// ZSharedTables: read-only tables that many objects of a process build alike (a spectrum
// display's frequency grid, an analysis window), kept once per key and shared by every holder
// of an equal key. A table lives as long as its last holder; the store keeps only a weak
// reference, so a key that no holder uses any more costs nothing but its entry, which the next
// new table sweeps away.
//
// Threads: Get may be called on any thread but the audio thread (it locks and may build); the
// tables it hands out are immutable and may be read anywhere.

#include <map>
#include <memory>
#include <mutex>
#include <utility>

template <class Key, class Table>
class ZSharedTables {
 public:
  // The table of key, made by build() (which returns a std::shared_ptr<Table> or throws) when
  // no holder keeps one. Equal keys must make equal tables.
  template <class Build>
  std::shared_ptr<const Table> Get(const Key& key, Build&& build) {
    const std::lock_guard<std::mutex> guard(lock_);
    const auto found = tables_.find(key);
    if (found != tables_.end()) {
      if (std::shared_ptr<const Table> kept = found->second.lock()) return kept;
    }
    std::shared_ptr<const Table> made = std::forward<Build>(build)();
    std::erase_if(tables_, [](const auto& entry) { return entry.second.expired(); });
    tables_.insert_or_assign(key, made);
    return made;
  }

 private:
  std::mutex lock_;
  std::map<Key, std::weak_ptr<const Table>> tables_;
};
