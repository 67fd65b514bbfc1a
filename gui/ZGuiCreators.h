#pragma once

// The two creator procedures of the GUI description, for the creators of every library:
// a layout element builds its layout on the parent, loads it and creates its children into it;
// a control element builds its control under the parent, lets it read its element and, inside a
// layout element, attaches it to the parent's newest layout.

#include <cstdint>
#include <memory>

#include "core/ZString.h"
#include "gui/ZControl.h"
#include "gui/ZGuiTypeRegistry.h"
#include "gui/layouts/ZLayout.h"

// Finishes a control made under parent: it reads its element (on failure it is destroyed with
// what it built, and the failure passes on), then, with addToLayout and unless it became the
// parent's primary child, joins the parent's last layout.
void FinishDescribedControl(ZControl& parent, ZControl& control, ZXMLItem& element,
                            bool addToLayout);
// Finishes a layout made on parent: it reads its element, then the element's children are
// created into it.
void FinishDescribedLayout(ZControl& parent, ZLayout& layout, ZXMLItem& element);

// A control class T constructed as T(parent, id); a control type not negative replaces the one
// the class gives.
template <class T>
class ZControlCreator final : public ZGuiElementCreator {
 public:
  explicit ZControlCreator(const ZString& name, int32_t controlType = -1)
      : ZGuiElementCreator(name), controlType_(controlType) {}
  void Create(ZControl& parent, ZXMLItem& element, bool addToLayout) const override {
    T* control = new T(&parent, ZString());  // owned by parent's children from here on
    if (controlType_ >= 0) control->controlType = controlType_;
    FinishDescribedControl(parent, *control, element, addToLayout);
  }

 private:
  int32_t controlType_;
};

// A control made by a function: it constructs the control under the parent with an empty name
// and applies the tag's initial settings.
class ZMadeControlCreator final : public ZGuiElementCreator {
 public:
  using Make = ZControl& (*)(ZControl& parent);
  ZMadeControlCreator(const ZString& name, Make make) : ZGuiElementCreator(name), make_(make) {}
  void Create(ZControl& parent, ZXMLItem& element, bool addToLayout) const override {
    FinishDescribedControl(parent, make_(parent), element, addToLayout);
  }

 private:
  Make make_;
};

// Registers the creator unless the registry holds its name already.
void RegisterUnlessHeld(ZGuiTypeRegistry& registry, std::unique_ptr<ZGuiElementCreator> creator);

// A layout made by a function of the parent (it registers itself there).
class ZLayoutCreator final : public ZGuiElementCreator {
 public:
  using Make = ZLayout& (*)(ZControl& parent);
  ZLayoutCreator(const ZString& name, Make make) : ZGuiElementCreator(name), make_(make) {}
  void Create(ZControl& parent, ZXMLItem& element, bool addToLayout) const override;

 private:
  Make make_;
};
