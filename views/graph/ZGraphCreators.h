#pragma once

// The GUI-description creators of the graph views.

class ZGuiTypeRegistry;

// "grapheditor": a graph editor enabled from its element.
void RegisterGraphCreators(ZGuiTypeRegistry& registry);
