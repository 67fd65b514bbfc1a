#include "views/graph/ZFileChooser.h"

namespace {

ZFileChooser* installed = nullptr;

}  // namespace

void ZFileChooser::Install(ZFileChooser* chooser) noexcept { installed = chooser; }

ZFileChooser* ZFileChooser::Installed() noexcept { return installed; }

bool ZFileChooser::Ask(ZControl* parent, const ZFileRequest& request, ZString& path) {
  return installed != nullptr && installed->Choose(parent, request, path);
}
