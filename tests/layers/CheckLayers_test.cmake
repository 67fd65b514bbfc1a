# The layering check on a small planted tree: it must fail and name exactly the includes and
# class names that reach up, each with its file, line and both layers, and the X11 includes
# outside platform/x11, and pass over the lawful ones (own layer, lower layers, system headers,
# folders that are no layer, classes the tree does not define, names in comments and texts).
#
#   cmake -DCHECK=<CheckLayers.cmake> -DWORK_DIR=<scratch folder> -P CheckLayers_test.cmake
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/../ExpectFindings.cmake")

set(tree "${WORK_DIR}/layers-planted")
file(REMOVE_RECURSE "${tree}")
# Brackets, semicolons and a trailing backslash before the planted lines must not upset the
# line count.
file(WRITE "${tree}/dsp/eq/ZPlanted.h" [=[
#pragma once
int table[2] = {1, 2};  // [a;b]
#define JOIN(a, b) \
  a##b
#include "dsp/filters/ZFilter.h"
#include "values/ZValue.h"
#include "plugin/base/ZAudioPluginBase.h"
#include <vector>
]=])
file(WRITE "${tree}/dsp/ZKernel.cpp" [=[
#include "core/ZString.h"
  #  include "modulation/ZLFO.h"
#include "generated/ZTable.inc"
]=])
file(WRITE "${tree}/core/ZText.h" [=[
#pragma once
#include "tests/core/ZTempFolder.h"
#include "platform/ZAtomic.h"
#include "zlib.h"
]=])
# hosts stands on plugin, beside modulation and modules rather than above them.
file(WRITE "${tree}/hosts/ZAdapter.cpp" [=[
#include "plugin/base/ZAudioPluginBase.h"
#include "modules/ZRack.h"
]=])
file(WRITE "${tree}/modules/ZModule.cpp" [=[
#include "modulation/ZLFO.h"
#include "dsp/curves/ZEnvelope.h"
#include "values/ZValue.h"
]=])
# gui defines ZWidget; core declares it ahead and values uses it without a declaration.
file(WRITE "${tree}/gui/ZWidget.h" [=[
#pragma once
#include <X11/Xlib.h>
class ZWidget : public ZOwnText {
  int x = 0;
};
]=])
file(WRITE "${tree}/core/ZOwnText.h" [=[
#pragma once
struct ZOwnText {};
]=])
file(WRITE "${tree}/core/ZForward.h" [=[
#pragma once
// class ZWidget; in a comment names nothing.
class ZOwnText;
class ZOutside;
const char* kName = "ZWidget";
class ZWidget;
]=])
file(WRITE "${tree}/values/ZUses.cpp" [=[
#include "core/ZOwnText.h"
void Paint(ZOwnText& text);
void Paint(ZWidget& widget);
void Again(ZWidget* widget);
]=])
# A known exception, and one that no code needs any more.
file(WRITE "${tree}/io/ZKnown.h" [=[
#pragma once
class ZWidget;
]=])
file(WRITE "${tree}/platform/x11/X11Window.h" [=[
#include <X11/Xlib.h>
]=])
file(WRITE "${tree}/tests/gui/ZWidget_test.cpp" [=[
#include "gui/ZWidget.h"
  #  include "X11/Xutil.h"
]=])

execute_process(COMMAND "${CMAKE_COMMAND}" -DLOWDRIFT_SOURCE_DIR=${tree}
                        "-DLOWDRIFT_LAYER_UPWARD_NAMES=values:ZGone;io:ZWidget" -P "${CHECK}"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)

expect_findings(RESULT "${result}" OUTPUT "${output}" WHAT "upward includes and names and X11 includes"
  LINES
    "dsp/eq/ZPlanted.h:7: layer dsp includes layer plugin"
    "dsp/ZKernel.cpp:2: layer dsp includes layer modulation"
    "core/ZText.h:2: layer core includes layer tests"
    "hosts/ZAdapter.cpp:2: layer hosts includes layer modules"
    "core/ZForward.h:6: layer core names ZWidget of layer gui"
    "values/ZUses.cpp:3: layer values names ZWidget of layer gui"
    "gui/ZWidget.h:2: only platform/x11 includes X11 headers"
    "tests/gui/ZWidget_test.cpp:2: only platform/x11 includes X11 headers"
    "values:ZGone is named no more"
  COUNTS "layer [a-z]+ includes layer" 4 "layer [a-z]+ names Z" 2 "only platform/x11" 2
         "is named no more" 1)
