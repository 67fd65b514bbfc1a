#pragma once
// The GUI-description creators of "filelistbox" (a file list without folders, with icons) and
// "fileselector" (a selector over an empty root, without a filter, with options 62), each of
// which then reads its element.

class ZGuiTypeRegistry;

// Each registers its tag unless the registry holds it already.
void RegisterFileListBoxCreator(ZGuiTypeRegistry& registry);
void RegisterFileSelectorCreator(ZGuiTypeRegistry& registry);
