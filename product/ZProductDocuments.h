#pragma once
// The product's built-in documents, zlib-compressed ZBX, made at build time from the sources in
// product/documents/, and the resource block drawn from product/skin/ by lowdrift-artwork.

#include <cstdint>
#include <span>

// The product configuration ("plugin" root): counts, options, preset categories, editor data.
extern const std::span<const uint8_t> kProductConfigurationDocument;
// The default rack, loaded through the modular container's state load.
extern const std::span<const uint8_t> kProductDefaultRackDocument;
// The product's own ".preset" files by preset scope, written into a scope's folder on its first
// use (ZPluginPresets::FactoryPresets).
extern const std::span<const uint8_t> kProductFactoryPresetsDocument;
// The built-in resource block: a resource library holding the built-in style "zstyle", itself a
// resource library whose root is the "Neon" description and whose resources are its images.
extern const std::span<const uint8_t> kProductResourceBlock;
