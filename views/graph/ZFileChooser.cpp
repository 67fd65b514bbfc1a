#include "views/graph/ZFileChooser.h"

#include "core/ZPath.h"
#include "gui/ZControl.h"
#include "io/ZFileTypeList.h"
#include "widgets/controls/ZCheckBox.h"
#include "widgets/controls/ZPanel.h"
#include "widgets/dialogs/ZFileDialog.h"

namespace {

// The framework's file window, with the request's check box in its extra area.
class ZDialogFileChooser final : public ZFileChooser {
 public:
  bool Choose(ZControl* parent, const ZFileRequest& request, ZString& path) override {
    if (parent == nullptr) return false;
    ZFileTypeList filters;
    filters.Add(request.filterName, request.filterExtensions);
    const ZString& name = request.settingsKey.IsEmpty() ? request.name : request.settingsKey;
    ZFileDialog dialog(*parent, name, request.save ? 1 : 0, request.title, &filters, ZString(),
                       request.options);
    ZCheckBox* box = nullptr;
    if (request.option != nullptr) {
      box = new ZCheckBox(dialog.customPanel, request.optionName, request.optionCaption, ZString(),
                          ZCheckStateRef::Of(*request.option ? 1 : 0));
      box->SetHelpText(request.optionHelp);
    }
    if (dialog.ShowModal() != ZFileDialog::kOkResult) return false;
    const ZString file = dialog.GetFileName();
    if (file.IsEmpty()) return false;
    if (box != nullptr) *request.option = box->GetState() != 0;
    path = CombinePath(dialog.GetFolder(), file);
    return true;
  }
};

ZFileChooser* installed = nullptr;

}  // namespace

void ZFileChooser::Install(ZFileChooser* chooser) noexcept { installed = chooser; }

ZFileChooser* ZFileChooser::Installed() noexcept { return installed; }

bool ZFileChooser::Ask(ZControl* parent, const ZFileRequest& request, ZString& path) {
  if (installed != nullptr) return installed->Choose(parent, request, path);
  ZDialogFileChooser standard;
  return standard.Choose(parent, request, path);
}
