#pragma once
// The positions of a plug-in's host list entries, read in list order. The proxies of one source
// lie side by side in the list: a run of them is read at once, under one hold of the source's
// lock instead of one hold each.

#include <cstdint>

class ZAudioPluginBase;

class ZEntryPositions {
 public:
  explicit ZEntryPositions(ZAudioPluginBase& plugin) : plugin_(plugin) {}

  // What entry i's parameter's GetNormalized gives; i ascends from call to call.
  double At(int32_t i);

 private:
  static constexpr int32_t kRun = 32;

  ZAudioPluginBase& plugin_;
  // The entries [first_, first_ + held_) read ahead.
  int32_t first_ = 0;
  int32_t held_ = 0;
  int32_t indexes_[kRun];
  double values_[kRun];
};
