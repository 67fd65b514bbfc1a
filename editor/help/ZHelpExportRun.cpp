#include "editor/help/ZHelpExportRun.h"

#include <filesystem>

#include "core/ZException.h"
#include "core/ZFileStream.h"
#include "core/ZMemoryStream.h"
#include "core/ZPath.h"
#include "gui/ZHelpExportContext.h"
#include "editor/help/ZHelpMarkup.h"
#include "editor/help/ZSubWindowExport.h"
#include "gui/ZControl.h"
#include "gui/ZHelpHooks.h"

namespace {

constexpr char kStylesheet[] =
    "body { font-family: sans-serif; max-width: 60em; margin: 0 auto; }\n"
    ".subwindow { margin: 1em 0; padding: 0.5em 1em; border: 1px solid #bbb; }\n"
    ".container0, .container1, .container2, .container3, .container4, .container5 {"
    " margin-left: 1em; }\n"
    ".mainscreenshot { max-width: 100%; }\n"
    ".controltypeinfo { margin: 0.5em 0; }\n"
    ".name { font-weight: bold; color: #a00; }\n"
    ".shortcut, .shortcutnop, .control, .value, .range, .symbol, .cgreen { color: #070; }\n"
    ".reference { color: #a00; font-style: italic; }\n"
    ".example { font-style: italic; }\n"
    ".cred { color: #a00; }\n"
    ".cblue { color: #00a; }\n"
    ".module { font-weight: bold; color: #a00; }\n";

// The sub-window writer for the run's duration; the help menu stays with the hooks before.
class RunHooks final : public ZHelpHooks {
 public:
  RunHooks() : previous_(ZHelpHooks::Installed()) { Install(this); }
  ~RunHooks() override { Install(previous_); }
  RunHooks(const RunHooks&) = delete;
  RunHooks& operator=(const RunHooks&) = delete;

  int32_t RunHelpMenu(ZControl& control, const ZString& caption, const ZString& hint, int32_t icon,
                      int32_t command) override {
    return previous_ != nullptr ? previous_->RunHelpMenu(control, caption, hint, icon, command) : 0;
  }
  void ExportSubWindowHtml(ZControl& window, ZHelpExportContext& context, const ZString& name,
                           int32_t mode) override {
    ::ExportSubWindowHtml(window, context, name, mode, false);
  }

 private:
  ZHelpHooks* previous_;
};

class ExportModeScope {
 public:
  ExportModeScope() { HelpExportMode = 1; }
  ~ExportModeScope() { HelpExportMode = 0; }
  ExportModeScope(const ExportModeScope&) = delete;
  ExportModeScope& operator=(const ExportModeScope&) = delete;
};

ZString Utf8(const char* text) { return ZString::FromUtf8(text); }

void WriteFile(const ZString& path, const void* data, int64_t size) {
  ZFileStream file(path, ZFileStream::kReadWrite | ZFileStream::kCreate);
  file.Write(data, size);
  file.Close();  // a failing last write-back is an error of the export
}

// The pictures of an earlier run go (the PNG files of the folder, nothing else): they would
// push this run's names on.
void ClearImagesFolder(const ZString& images) {
  CreatePath(images);
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(images.ToUtf8(), error)) {
    if (entry.is_regular_file(error) && entry.path().extension() == ".png") {
      std::filesystem::remove(entry.path(), error);
    }
  }
}

}  // namespace

void ExportEditorHelp(ZControl& window, const ZString& folder) {
  CreatePath(folder);
  ZHelpExportContext context;
  context.imagesFolder = CombinePath(folder, Utf8(kHelpImagesFolder));
  ClearImagesFolder(context.imagesFolder);
  ZMemoryStream page;
  context.page = &page;
  context.level = 1;

  const ZString title = EscapeHtml(window.GetCaptionText());
  page.WriteString(Utf8("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>"));
  page.WriteString(title);
  page.WriteString(Utf8("</title>\n<link rel=\"stylesheet\" href=\""));
  page.WriteString(Utf8(kHelpStylesheetName));
  page.WriteString(Utf8("\">\n</head>\n<body>\n"));
  {
    const ExportModeScope mode;
    const RunHooks hooks;
    ExportSubWindowHtml(window, context, ZString(), -1, true);
  }
  if (!context.controlTypeTitles.empty()) {
    page.WriteString(Utf8("\n\n<h2>Control types</h2>\n"));
    for (const ZString& typeTitle : context.controlTypeTitles) {
      page.WriteString(*context.controlTypes.Find(typeTitle));
      page.WriteString(Utf8("\n"));
    }
  }
  page.WriteString(Utf8("\n</body>\n</html>\n"));

  WriteFile(CombinePath(folder, Utf8(kHelpStylesheetName)), kStylesheet, sizeof(kStylesheet) - 1);
  WriteFile(CombinePath(folder, Utf8(kHelpPageName)), page.GetData(), page.GetSize());
}
