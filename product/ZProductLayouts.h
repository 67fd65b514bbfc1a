#pragma once
// The product's editor layouts ("GUI0", "GUI1" of its configuration) take the frame counts of
// their images from the artwork, which draws them from the recipe table: the layouts name the
// images only, so a recipe change cannot leave a layout cutting a strip wrongly.

#include <cstdint>

#include "core/ZString.h"

class ZEmbeddedImageStore;
class ZXMLItem;

// The frame count of a product image, by name (case ignored); 0 for a name the table lacks.
int32_t ProductImageFrameCount(const ZString& name);

// Gives every "control" of every "GUI"n item of the configuration whose "image" is a product
// image with more than one frame its "count", unless it states one.
void CompleteLayoutFrameCounts(ZXMLItem& configuration);

// The GUI's process-wide image store as the product's registration sees it.
ZEmbeddedImageStore& GlobalEditorImageStore();
