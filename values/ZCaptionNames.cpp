#include "values/ZCaptionNames.h"

#include <array>

namespace detail {

const char* const ZStdIconNames::kNames[kCount] = {
    "left", "right", "up", "down", "leftthin", "rightthin", "upthin", "downthin", "righttriangle",
    "lefttriangle", "uptriangle", "downtriangle", "add", "delete", "duplicate", "report", "list",
    "eye", "rotate-left", "rotate-right", "reorder", "sort", "sortdown", "minus", "mul", "div",
    "close", "maximize", "unmaximize", "minimize", "help", "collapse", "collapseh", "fullscreen",
    "showpopup", "load", "save", "saveas", "download", "upload", "export", "import", "directory",
    "directoryup", "drive", "ok", "cancel", "enable", "pencil", "selector", "eraser", "hand",
    "aim", "arrow", "undo", "redo", "snaphorizontal", "snapvertical", "grid", "fadeout", "fadein",
    "lock", "unlock", "clipboardcopy", "clipboardpaste", "play", "mute", "pause", "record",
    "start", "stop", "repeat", "rewindleft", "rewindright", "nextsong", "prevsong", "input",
    "sidechain", "output", "invertphase", "panic", "sound", "zoomin", "zoomout", "zoomdefault",
    "parallel", "serial", "swap", "feedback", "bullet1", "bullet2", "bullet3", "checkboxoff",
    "checkboxon", "checkboxgrayed", "www", "mail", "message", "phone", "video", "audio", "midi",
    "facebook", "twitter", "youtube", "thumbup", "thumbdown", "starfull", "starempty", "heartfull",
    "heartempty", "presets", "randomize", "process", "settings", "menu", "reset", "meters",
    "metervu", "analyse", "normalize", "search", "dragndrop", "keyboard", "tap", "eq", "graph",
    "clock", "layout", "morphing", "network", "link", "bypass", "user", "signal", "pin", "bell",
    "stepsequencer"};

}  // namespace detail

namespace {


constexpr std::array<std::string_view, 5> kStdBitmaps = {"yes", "no", "notice", "question",
                                                         "exclamation"};

constexpr std::array<std::string_view, 13> kStdFonts = {
    "normal", "bold", "italic", "small", "large1", "large2", "large3",
    "large4", "text",  "shape", "red",   "green",  "blue"};

constexpr std::array<std::string_view, 11> kAlignments = {
    "center,center", "left,center",   "right,center", "left+right,center",
    "center,top",    "left,top",      "right,top",    "left+right,top",
    "center,bottom", "left,bottom",   "right,bottom"};

}  // namespace

namespace ZCaptionNames {

std::span<const std::string_view> StdIcons() noexcept {
  // The icon names as views, for the caption look-ups.
  static const std::array<std::string_view, detail::ZStdIconNames::kCount> views = [] {
    std::array<std::string_view, detail::ZStdIconNames::kCount> out{};
    for (size_t i = 0; i < out.size(); ++i) out[i] = detail::ZStdIconNames::kNames[i];
    return out;
  }();
  return views;
}
std::span<const std::string_view> StdBitmaps() noexcept { return kStdBitmaps; }
std::span<const std::string_view> StdFonts() noexcept { return kStdFonts; }
std::span<const std::string_view> Alignments() noexcept { return kAlignments; }

int32_t IndexOf(std::span<const std::string_view> names, const ZString& name) {
  if (name.Length() == 0) return -1;
  for (size_t i = 0; i < names.size(); ++i) {
    const ZString known =
        ZString::Constant(names[i].data(), static_cast<int32_t>(names[i].size()));
    if (ZString::CompareNoCase(name.Ref(), known.Ref()) == 0) return static_cast<int32_t>(i);
  }
  return -1;
}

int32_t Find(std::span<const std::string_view> names, const ZString& name) {
  const int32_t index = IndexOf(names, name);
  return index < 0 ? 0 : index;
}

}  // namespace ZCaptionNames
