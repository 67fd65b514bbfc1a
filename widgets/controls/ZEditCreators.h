#pragma once

// The GUI-description creators of the edit controls: "edit" (single-line, with the keyboard
// button), "multilineedit" (the same, multi-line, layoutratioy 100, five lines at least) and
// "comboedit"; each control then reads its element.

class ZGuiTypeRegistry;

// Registers the three tags that the registry does not hold yet.
void RegisterEditCreators(ZGuiTypeRegistry& registry);
