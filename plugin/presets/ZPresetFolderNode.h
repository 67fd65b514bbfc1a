#pragma once

// ZPresetFolderNode: one folder of a preset database as the Presets window's folder pane shows
// it. The root node stands for the database root; children are sorted by name (ASCII case and
// accents ignored) and linked in that order. The rule folders "Randomizer" and "Randomizer
// Multi" are left out at every depth.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/ZString.h"

class ZXMLItem;

class ZPresetFolderNode {
 public:
  static constexpr uint8_t kKind = 52;

  ZPresetFolderNode() = default;
  ZPresetFolderNode(const ZPresetFolderNode&) = delete;
  ZPresetFolderNode& operator=(const ZPresetFolderNode&) = delete;

  // Fills the children from the folder's sub-folders, recursively. Throws "Could not find
  // required attribute ({0})." for a folder without "Name".
  void Build(ZXMLItem& folder);

  uint8_t Kind = kKind;
  ZPresetFolderNode* Parent = nullptr;
  ZPresetFolderNode* Next = nullptr;
  ZPresetFolderNode* Previous = nullptr;
  int32_t Depth = 0;
  std::vector<std::unique_ptr<ZPresetFolderNode>> Children;
  ZString Name;
  // The "Directory" element (the database root for the root node), not owned.
  ZXMLItem* Folder = nullptr;
};
