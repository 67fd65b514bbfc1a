#pragma once

// The GUI-description creators of the graph views.

class ZGuiTypeRegistry;

// "grapheditor": an envelope editor of its own straight-line envelope (ZGraphEditorControl).
void RegisterGraphCreators(ZGuiTypeRegistry& registry);
