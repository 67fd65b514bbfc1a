#pragma once
// ZCaptionMarkup: what a caption holds of its markup document: an object it can copy and delete.
// The document (ZRichText) implements it; its code stands on the drawer, so captions, which live
// below the drawing layers, reach it only through this interface, whose own code is here.

#include <memory>

class ZCaptionMarkup {
 public:
  ZCaptionMarkup() = default;
  ZCaptionMarkup(const ZCaptionMarkup&) = default;
  ZCaptionMarkup& operator=(const ZCaptionMarkup&) = delete;
  virtual ~ZCaptionMarkup();

  virtual std::unique_ptr<ZCaptionMarkup> DuplicateMarkup() const = 0;
};
