#pragma once

// The GUI-description creators of the shape editors.

class ZGuiTypeRegistry;

// "signalgeneratoreditor": a signal-generator editor with a generator of its own.
void RegisterShapeEditorCreators(ZGuiTypeRegistry& registry);
