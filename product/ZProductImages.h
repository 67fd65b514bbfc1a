#pragma once
// The product's editor images, registered by name with the GUI's image store before the first
// editor window of the process is made; the GUI description refers to them by these names.

#include <cstdint>
#include <mutex>
#include <span>

#include "core/ZString.h"

// The GUI's image store as the product sees it: it keeps an embedded image under a name and
// decodes it when first drawn. AddEmbeddedImage throws "ZIMG file is corrupt." for bytes
// without a valid header.
class ZEmbeddedImageStore {
 public:
  virtual void AddEmbeddedImage(const ZString& name, const uint8_t* data, int64_t size) = 0;

 protected:
  ~ZEmbeddedImageStore() = default;
};

// The image table and its one-time registration.
class ZProductImages {
 public:
  static constexpr int32_t kImageCount = 154;

  static std::span<const char* const> GetNames() noexcept;
  // The embedded bytes of row index.
  static std::span<const uint8_t> GetImage(int32_t index) noexcept;

  // Registers every row in table order on the first call that gets through them all; later calls
  // return at once. An exception from the store passes on, the rows before it stay registered.
  void Register(ZEmbeddedImageStore& store);

 private:
  std::mutex mutex_;
  bool registered_ = false;
};

// The process's registration, made each time an editor window is created.
void RegisterProductImages(ZEmbeddedImageStore& store);
