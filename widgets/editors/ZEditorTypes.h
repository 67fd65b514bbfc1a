#pragma once
// The GUI description's editors: "selector" (built without a value; its "item" elements are
// the items), "vector2deditor", "coloreditor" and "colorselectbutton".

class ZGuiTypeRegistry;

// Registers the creators of the tags that the registry does not know yet.
void RegisterEditorTypes(ZGuiTypeRegistry& registry);
