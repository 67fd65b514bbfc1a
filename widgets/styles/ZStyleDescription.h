#pragma once
// ZStyleDescription: everything a textured style reads from its description: the element of
// every section, the check icons, the item and tree settings, and the per-control-type tables
// through which the toolkit finds them. A style reads a new description aside and takes it
// only when the whole read succeeded.

#include <array>
#include <cstdint>

#include "draw/ZAlphaMask.h"
#include "draw/ZGeometry.h"
#include "gui/ZStyle.h"
#include "widgets/styles/ZStyleControlElements.h"
#include "widgets/styles/ZStyleElement.h"
#include "widgets/styles/ZStyleKnobElement.h"
#include "widgets/styles/ZStyleTrackerElement.h"
#include "widgets/styles/ZStyleWindowElement.h"

class ZXMLItem;

// Per control type: the element's frame borders, content offsets, invert-when-pressed byte
// and the element itself (not owned; null: none).
struct ZStyleTypeRecord {
  int32_t frameBorderX = 0;
  int32_t frameBorderY = 0;
  int32_t contentOffsetX = 0;
  int32_t contentOffsetY = 0;
  uint8_t invertWhenPressed = 0;
  ZStyleElement* element = nullptr;
};

struct ZStyleDescription {
  // Knob and rotator records by background context.
  enum KnobContext : int32_t { kPlain, kInControl, kInDisplay, kInEditor, kKnobContexts };

  ZStyleDescription() = default;
  ZStyleDescription(const ZStyleDescription&) = delete;
  ZStyleDescription& operator=(const ZStyleDescription&) = delete;

  // Reads the sections of root in their order; a missing section is added empty and read with
  // defaults. defaultLayoutBorders are the style's, changed for every type but empty,
  // nobackground, static, window and menu. Throws what the loaders throw.
  void Read(ZXMLItem& root, ZStyle& style, std::array<ZPoint, ZStyle::kControlTypeCount>& defaultLayoutBorders);

  ZStyleWindowElement window, panel, control, display, editor, edit, menu;
  ZStyleElement valueElement;
  ZStyleElement selectorElement;
  // The records used for these types: their own section's, or the fall-back's.
  ZStyleWindowElement* displayUsed = &control;
  ZStyleWindowElement* editorUsed = &control;
  ZStyleElement* valueUsed = &edit.body;
  ZStyleElement* selectorUsed = &edit.body;
  ZStyleButtonElement button, captionButton;
  ZStyleCheckBoxElement radioButton, checkBox;
  ZStyleTrackerElement tracker, vTracker, progressBar;
  std::array<ZStyleKnobElement, kKnobContexts> knobs;
  std::array<ZStyleKnobElement, kKnobContexts> rotators;
  // The record each context uses: its own when enabled, else the plain one.
  std::array<ZStyleKnobElement*, kKnobContexts> knobUsed{&knobs[0], &knobs[0], &knobs[0], &knobs[0]};
  std::array<ZStyleKnobElement*, kKnobContexts> rotatorUsed{&rotators[0], &rotators[0], &rotators[0], &rotators[0]};
  ZStyleScrollBarElement hScrollBar, vScrollBar;
  ZStyleItemElement tabSet, menuBar;
  std::array<ZAlphaMask, 3> checkIcons;  // on, off, greyed
  uint8_t checkIconAlpha = 255;
  ZStyleElement listSelector, listSelectedItem;
  ZStyleElement menuSelector, menuSelectedItem;
  int32_t treeParentCrossOffset = 3;
  uint8_t treeInvertLineColor = 0;
  ZStyleElement splitterVImage, splitterHImage;
  std::array<ZStyleTypeRecord, ZStyle::kControlTypeCount> typeRecords{};

 private:
  void ReadKnobVariants(ZXMLItem& root, ZStyle& style);
  void ReadCheckIcons(ZXMLItem& root, ZStyle& style);
  void FillTypeTables(ZStyle& style, std::array<ZPoint, ZStyle::kControlTypeCount>& defaultLayoutBorders);
};
