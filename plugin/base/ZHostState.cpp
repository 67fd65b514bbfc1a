#include "plugin/base/ZHostState.h"

#include "core/ZCharFilter.h"
#include "core/ZException.h"
#include "core/ZMemoryStream.h"
#include "core/ZStringFormatter.h"
#include "io/ZBXStreamedSave.h"
#include "io/ZDocumentTeardown.h"
#include "io/ZXMLItem.h"

namespace {

void ShowFailure(const char* format, const ZString& pluginName, const ZString& message) {
  ZStringFormatter(ZString::FromCString(format))
      .AppendString(pluginName)
      .AppendString(message)
      .GetOutput()
      .ShowWarningBox();
}

void Run(const ZHostState::StoreFunction& store, ZXMLItem& root, bool storing,
         ZBXStreamedSave* streamed = nullptr) {
  ZStoreContext context;
  context.flags = storing ? ZStoreContext::kStoring : 0;
  context.item = &root;
  context.streamedSave = streamed;
  store(context);
}

}  // namespace

ZString ZHostState::MakeRootName(const ZString& pluginName) {
  ZString name = pluginName;
  name.RemoveWhitespace();
  name = ZCharFilter::AlphaNumeric.Filter(name);
  name.Append(ZString("settings"));
  return name;
}

void ZHostState::Save(ZStream& stream, const ZString& pluginName, const StoreFunction& store) {
  try {
    // Freed on the task pool: the host need not wait for that.
    const ZDocumentTeardown::Document root(new ZXMLItem(MakeRootName(pluginName)));
    // After the root, so that it goes first: its runs read the root's items.
    ZBXStreamedSave streamed(stream);
    Run(store, *root, true, &streamed);
    if (!streamed.Finish(*root)) root->SaveZBX(stream, true);
  } catch (const ZException& e) {
    ShowFailure("Error saving plugin settings for {0}.\n\n{1}", pluginName, e.GetMessage());
  } catch (...) {
    ZReportSystemException("ZAudioPluginInterface::SaveState");
  }
}

bool ZHostState::Load(const void* data, int64_t size, const ZString& pluginName,
                      const StoreFunction& store, bool storeRestores) {
  ZXMLItem backup(MakeRootName(pluginName));
  bool backedUp = false;
  try {
    const ZDocumentTeardown::Document document(new ZXMLItem);
    ZXMLItem& root = *document;
    {
      ZMemoryStream bytes;
      bytes.Attach(const_cast<void*>(data), size);  // read only: nothing writes to it
      root.LoadFromStream(bytes);
    }
    // Bytes that are none of the forms can leave the root without an element.
    if (root.GetName().Length() == 0)
      throw ZException(ZString(), ZString("Invalid file contents. The data holds no document."),
                       ZException::kInvalidStreamContent);
    // Another document (another plug-in's state, a stray file) would load as defaults over
    // every setting: only this plug-in's own root is a state.
    if (!(root.GetName() == backup.GetName()))
      throw ZException::FromFormatter(
          ZString(),
          ZStringFormatter(ZString("Invalid file contents. The document '{0}' is not a {1} state."))
              .AppendString(root.GetName())
              .AppendString(pluginName),
          ZException::kInvalidStreamContent);
    // A store that puts the state back itself holds its own copy: a second would cost as much
    // as the load.
    if (!storeRestores) {
      Run(store, backup, true);
      backedUp = true;
    }
    Run(store, root, false);
    return true;
  } catch (const ZException& e) {
    ShowFailure("Error loading plugin settings for {0}.\n\n{1}", pluginName, e.GetMessage());
  } catch (...) {
    ZReportSystemException("ZAudioPluginInterface::LoadState");
  }
  if (backedUp) {
    // A store that gave up part-way has changed some settings: put back the ones from before.
    try {
      Run(store, backup, false);
    } catch (const ZException&) {
    } catch (...) {
      ZReportSystemException("ZAudioPluginInterface::LoadState");
    }
  }
  return false;
}
