#pragma once

// The GUI-description creator of "directorytree": a directory tree over the drive view (empty
// root path) with icons and folder settings on and files off, which then reads its element
// ("showroot", "itemheight", "minvisiblerows" and the other list attributes).

class ZGuiTypeRegistry;

// Registers the tag unless the registry holds it already.
void RegisterDirectoryTreeCreator(ZGuiTypeRegistry& registry);
