#pragma once

// The GUI-description creators of the widget library: every control tag of the element table
// whose class the library holds, and the value types, each with the construction and initial
// settings of its tag. The layouts, "control" and "display" come with the registry itself.

class ZGuiTypeRegistry;

// Registers the tags and value types that the registry does not hold yet.
void RegisterWidgetCreators(ZGuiTypeRegistry& registry);
