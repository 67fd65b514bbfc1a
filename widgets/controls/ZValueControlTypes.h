#pragma once
// The GUI description's value-bound controls: "tracker", "vtracker", "knob", "rotator",
// "valuebutton" and "switcher". Each is built without a value; its "value" element supplies one.

class ZGuiTypeRegistry;

// Registers the creators of the tags that the registry does not know yet.
void RegisterValueControlTypes(ZGuiTypeRegistry& registry);
