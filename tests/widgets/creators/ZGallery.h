#pragma once

// A GUI description that uses every layout and control tag the widget library builds and a value
// of every value type, each control named and keeping its state, so that a built gallery stores
// and loads a control state of every kind. The directory tree is left out: it shows the
// machine's folders.

#include <string>
#include <string_view>

#include "gui/ZGuiTypeRegistry.h"

class ZGalleryWriter {
 public:
  // One control element with a fresh id; `inner` holds its children.
  std::string Control(std::string_view tag, std::string_view attributes = {},
                      std::string_view inner = {}) {
    std::string text = "<" + std::string(tag) + " id=\"c" + std::to_string(next_++) +
                       "\" enablesavestate=\"1\" savesubcontrolstate=\"1\" " + std::string(attributes);
    if (inner.empty()) return text + "/>";
    return text + ">" + std::string(inner) + "</" + std::string(tag) + ">";
  }

 private:
  int next_ = 0;
};

inline std::string GalleryDescription() {
  ZGalleryWriter w;
  const std::string items = "<item text=\"One\"/><item text=\"Two\" selected=\"1\"/>";
  std::string text = "<gallery savesubcontrolstate=\"1\">";
  text += "<top>" + w.Control("static", "text=\"Gallery\"") +
          w.Control("menubar", {}, "<item text=\"File\"><item text=\"Open\"/></item><item text=\"Edit\"/>") +
          "</top>";
  text += "<left>" + w.Control("scrollbar") + "</left>";
  text += "<right>" + w.Control("splitter") + "</right>";
  text += "<bottom>" + w.Control("progressbar", "value=\"40\"") + w.Control("zoomer") + "</bottom>";
  text += "<corner>" + w.Control("button", "text=\"Corner\" target=\"corner1\"") + "</corner>";
  text += "<occupyborder x1=\"2\" y1=\"2\" x2=\"2\" y2=\"2\">" + w.Control("container") + "</occupyborder>";
  text += "<overlay>" + w.Control("display") + "</overlay>";
  std::string grid;
  const char* valueTags[] = {"tracker", "vtracker", "rotator", "knob", "valuebutton", "switcher"};
  int32_t i = 0;
  for (std::string_view type : ZGuiTypeRegistry::kValueNames) {
    grid += w.Control("label", "text=\"" + std::string(type) + "\"");
    grid += w.Control(valueTags[i++ % 6], {}, "<value type=\"" + std::string(type) + "\"/>");
  }
  text += "<grid columns=\"4\">" + grid + "</grid>";
  const std::string buttons = "<horizontal>" + w.Control("button", "text=\"Push\"") +
                              w.Control("repeaterbutton", "text=\"Repeat\"") +
                              w.Control("checkbox", "text=\"Check\"") + "</horizontal>";
  text += "<vertical>" + w.Control("panel", {}, buttons) + w.Control("editor", {}, "<vertical>" + w.Control("control") + "</vertical>") +
          w.Control("multilinestatic", "text=\"Two lines of text\"") +
          w.Control("edit", "text=\"Edit\"") + w.Control("multilineedit", "text=\"Many\"") +
          w.Control("comboedit", "text=\"x\"", "<items><item text=\"One\"/></items>") +
          w.Control("tabset", {}, "<items>" + items + "</items>") + w.Control("listbox", {}, items) +
          w.Control("treecontrol", {}, "<item text=\"Root\" open=\"1\">" + items + "</item>") +
          w.Control("selector", {}, "<item>One</item><item>Two</item>") +
          w.Control("vector2deditor") + w.Control("colorselectbutton", "color=\"FF8000\"") +
          w.Control("coloreditor", "color=\"20406080\" savesubcontrolstate=\"1\"") + "</vertical>";
  return text + "</gallery>";
}
