#include "plugin/presets/ZPresetFolderNode.h"

#include <algorithm>

#include "plugin/presets/ZPresetKeys.h"

using namespace detail;

void ZPresetFolderNode::Build(ZXMLItem& folder) {
  Folder = &folder;
  for (ZXMLItem* item = folder.FirstSubItem(); item != nullptr; item = item->NextSibling()) {
    if (!IsFolder(*item)) continue;
    const ZString name = item->GetRequiredAttribute(kFolderName).ToString();
    if (ZString::CompareNoCase(name.Ref(), ZString("Randomizer").Ref()) == 0 ||
        ZString::CompareNoCase(name.Ref(), ZString("Randomizer Multi").Ref()) == 0)
      continue;
    auto child = std::make_unique<ZPresetFolderNode>();
    child->Parent = this;
    child->Depth = Depth + 1;
    child->Name = name;
    ZPresetFolderNode& built = *child;
    Children.push_back(std::move(child));
    built.Build(*item);
  }
  std::stable_sort(Children.begin(), Children.end(), [](const auto& a, const auto& b) {
    return ZString::CompareNoCase(a->Name.Ref(), b->Name.Ref()) < 0;
  });
  for (size_t i = 0; i < Children.size(); ++i) {
    Children[i]->Previous = i > 0 ? Children[i - 1].get() : nullptr;
    Children[i]->Next = i + 1 < Children.size() ? Children[i + 1].get() : nullptr;
  }
}
