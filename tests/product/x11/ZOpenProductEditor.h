#pragma once
// The product started with its editor open in a host's window, as the x11 product tests hold
// it.

#include <gtest/gtest.h>

#include <memory>

#include "gui/ZEmbeddedEditor.h"
#include "platform/WindowServices.h"
#include "product/CustomPlugin.h"
#include "tests/product/ZProductTestDocuments.h"

// Starts the product into `product` and opens its editor in the window: the editor, or null
// after a failure is added.
inline ZEmbeddedEditor* OpenProductEditor(std::unique_ptr<CustomPlugin>& product,
                                          platform::WindowHandle parent) {
  product = producttest::StartProduct();
  if (product == nullptr || !product->CreateEditor()) {
    ADD_FAILURE() << "the product's editor was not made";
    return nullptr;
  }
  auto* editor = dynamic_cast<ZEmbeddedEditor*>(product->GetPluginWindow());
  if (editor == nullptr || !editor->Open(parent)) {
    ADD_FAILURE() << "the product's editor did not open";
    return nullptr;
  }
  return editor;
}
