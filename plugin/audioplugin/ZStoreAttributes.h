#pragma once
// The shared steps of the plug-in's store routines: each key is written only when its value
// differs from the value a load assumes when the key is missing, truth values as 8-bit 0 and 1,
// numbers as 32-bit integers; a load reads either form through the value conversions.

#include <atomic>
#include <cstdint>

#include "core/ZException.h"
#include "core/ZString.h"

class ZXMLItem;
class ZXMLKey;
struct ZStoreContext;

namespace detail {

// Whether the document of item is a preset (or an undo snapshot) rather than a host state.
bool IsPresetDocument(const ZXMLItem& item) noexcept;

// Runs one section of a store: a ZException ends it quietly, anything else goes to the
// diagnostic log under label; the store goes on with its next section either way.
template <class Section>
void RunStoreSection(const char* label, Section&& section) noexcept {
  try {
    section();
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException(ZString::FromCString(label));
  }
}

void StoreFlag(const ZStoreContext& context, const ZXMLKey& key, bool& value, bool missing);
void StoreFlag(const ZStoreContext& context, const ZXMLKey& key, uint8_t& value, bool missing);
void StoreNumber(const ZStoreContext& context, const ZXMLKey& key, int32_t& value,
                 int32_t missing);
// A block size that the audio thread reads meanwhile: a save only reads it, a load writes it
// once, limited to 1 ... ZSharedSettings::kMaxLFOBlockSizeLimit.
void StoreBlockSize(const ZStoreContext& context, const ZXMLKey& key,
                    std::atomic<int32_t>& value, int32_t missing);

// The key of a numbered item: the word and the number in decimal without leading zeros.
ZString NumberedName(const char* word, int32_t number);

}  // namespace detail
