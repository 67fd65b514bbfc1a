#pragma once
// A container's state in a fresh document and back, and a document's exact bytes, for the
// container store tests.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/ZMemoryStream.h"
#include "io/ZXMLItem.h"
#include "plugin/audioplugin/ZAudioPlugin.h"
#include "tests/values/ZStoreContexts.h"

namespace containertest {

inline std::unique_ptr<ZXMLItem> StoredState(ZAudioPlugin& container, const char* root) {
  auto document = std::make_unique<ZXMLItem>(ZString::FromCString(root));
  ZStoreContext context = Storing(*document);
  container.Store(context);
  return document;
}

inline void LoadState(ZAudioPlugin& container, ZXMLItem& element) {
  ZStoreContext context = Loading(element);
  // As a host's load: the modules' own loads inside it report nothing; the report of the whole
  // load goes to the editor's queue at its end.
  ++container.LoadNesting;
  try {
    container.Store(context);
  } catch (...) {
    --container.LoadNesting;
    throw;
  }
  --container.LoadNesting;
  container.ReportLoadMessages();
}

// The binary form, attribute types included.
// The load report as it reached the editor's queue; empty when none was posted.
inline std::string PostedLoadReport(ZAudioPlugin& container) {
  ZPluginDialogRequest request;
  return container.PendingDialogs.TakeNext(request) ? request.text.ToUtf8() : std::string();
}

inline std::vector<uint8_t> DocumentBytes(const ZXMLItem& item) {
  ZMemoryStream stream;
  item.SaveZBX(stream, false);
  return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetSize());
}

}  // namespace containertest
