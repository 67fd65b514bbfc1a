#include "editor/presets/ZPresetListBox.h"

ZPresetListBox::ZPresetListBox(ZControl* parent, const ZString& id, ZPresetWindow& owner)
    : ZListBox(parent, id, new ZListItemArray(true), true), window(owner) {}
