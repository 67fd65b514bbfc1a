# The layering check on a small planted tree: it must fail and name exactly the includes that
# reach up, each with its file, line and both layers, and pass over the lawful ones (own layer,
# lower layers, system headers, folders that are no layer).
#
#   cmake -DCHECK=<CheckLayers.cmake> -DWORK_DIR=<scratch folder> -P CheckLayers_test.cmake
cmake_minimum_required(VERSION 3.25)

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

execute_process(COMMAND "${CMAKE_COMMAND}" -DLOWDRIFT_SOURCE_DIR=${tree} -P "${CHECK}"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)

set(expected
  "dsp/eq/ZPlanted.h:7: layer dsp includes layer plugin"
  "dsp/ZKernel.cpp:2: layer dsp includes layer modulation"
  "core/ZText.h:2: layer core includes layer tests"
  "hosts/ZAdapter.cpp:2: layer hosts includes layer modules")
set(failed FALSE)
if(result EQUAL 0)
  message("The check passed a tree with upward includes")
  set(failed TRUE)
endif()
foreach(line IN LISTS expected)
  string(FIND "${output}" "${line}" at)
  if(at EQUAL -1)
    message("Not reported: ${line}")
    set(failed TRUE)
  endif()
endforeach()
string(REGEX MATCHALL "layer [a-z]+ includes layer" reports "${output}")
list(LENGTH reports count)
if(NOT count EQUAL 4)
  message("Reported ${count} includes, expected 4")
  set(failed TRUE)
endif()
if(failed)
  message(FATAL_ERROR "The check's output was:\n${output}")
endif()
