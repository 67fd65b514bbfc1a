#pragma once

// The undo history's storage: steps that restore either parameter values or the whole settings
// of a plug-in, and the list that owns them with its position.
//
// Position p: the steps before index p-1 are undo targets, the steps from p on are redo targets;
// after an undo or redo the step at p-1 holds the state that is now current.

#include <cstdint>
#include <memory>
#include <vector>

#include "io/ZXMLItem.h"

class ZUndoStep {
 public:
  static constexpr int32_t kSettings = 0;
  static constexpr int32_t kParameters = 1;

  struct Entry {
    int32_t index;
    double value;
  };

  explicit ZUndoStep(int32_t kind) : kind_(kind), document_(ZString("Undo")) {}

  int32_t GetKind() const noexcept { return kind_; }
  // Settings steps: the plug-in's whole state.
  ZXMLItem& GetDocument() noexcept { return document_; }

  // Parameter steps: each index at most once.
  const std::vector<Entry>& GetEntries() const noexcept { return entries_; }
  bool HasEntry(int32_t index) const noexcept;
  void AddEntry(int32_t index, double value);

 private:
  int32_t kind_;
  ZXMLItem document_;
  std::vector<Entry> entries_;
  // One bit per index held: a burst that moves thousands of parameters (a state load) merges
  // into one step, and each change asks whether the step has its index.
  std::vector<uint64_t> held_;
};

class ZUndoList {
 public:
  ZUndoList() = default;
  ZUndoList(const ZUndoList&) = delete;
  ZUndoList& operator=(const ZUndoList&) = delete;

  int32_t GetCount() const noexcept { return static_cast<int32_t>(steps_.size()); }
  int32_t GetPosition() const noexcept { return position_; }
  void SetPosition(int32_t position) noexcept { position_ = position; }
  bool GetRedoMark() const noexcept { return redoMark_; }
  void SetRedoMark(bool mark) noexcept { redoMark_ = mark; }
  // Plug-ins turn it off; with it on, a new step after a redo to the top replaces that step.
  void SetAnchorReplacement(bool on) noexcept { anchorReplacement_ = on; }

  // Throws "Index out of range." for an index outside the list.
  ZUndoStep& At(int32_t index) const;

  // Drops the redo targets (and the step at position-1 that holds the present), then appends
  // the step, deleting the oldest steps beyond limit; position becomes the count. With merge, a
  // settings step equal to a settings step at the end is deleted instead of appended.
  void Push(std::unique_ptr<ZUndoStep> step, bool merge, int32_t limit);

  // Each throws "Index out of range." for a bad index.
  void RemoveAt(int32_t index);
  void RemoveFrom(int32_t index);

  // Deletes every step: position 0, redo mark cleared.
  void Clear() noexcept;

 private:
  static void CheckIndex(int32_t index, int32_t count);

  std::vector<std::unique_ptr<ZUndoStep>> steps_;
  int32_t position_ = 0;
  bool redoMark_ = false;
  bool anchorReplacement_ = true;
};
