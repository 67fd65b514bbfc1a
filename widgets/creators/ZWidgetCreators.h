#pragma once

// The GUI-description creators of the widget library: every control tag of the element table
// whose class the library holds, and the value types, each with the construction and initial
// settings of its tag. The layouts, "control" and "display" come with the registry itself.

class ZGuiTypeRegistry;

// Registers the tags that the registry does not hold yet, in the table's order.
void RegisterWidgetCreators(ZGuiTypeRegistry& registry);
