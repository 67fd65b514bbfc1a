# A real VST2 host's scanner loads the plain VST2 plug-in library, indexes it and writes its
# cache; the index must name the effect as the host will show it. To run the scan by hand:
#   LD_LIBRARY_PATH=/usr/lib/ardour7 /usr/lib/ardour7/ardour-vst-scanner -f -v \
#     build/<dir>/plugins/vst/LowdriftGain.so
# (a sanitizer build also needs its runtimes in LD_PRELOAD, as PRELOAD below).
#
# cmake -DSCANNER=... -DLIBRARY=... -DWORK=<scratch folder> -DMIDI_OUTPUTS=<0 or 1>
#       [-DPRELOAD=<runtimes>] -P this file
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(ENV{HOME} "${WORK}")
set(ENV{XDG_CACHE_HOME} "${WORK}/cache")
set(ENV{XDG_CONFIG_HOME} "${WORK}/config")
set(ENV{XDG_DATA_HOME} "${WORK}/data")
set(ENV{LD_LIBRARY_PATH} "/usr/lib/ardour7")
if(PRELOAD)
  set(ENV{LD_PRELOAD} "${PRELOAD}")
  set(ENV{ASAN_OPTIONS} "detect_leaks=0")
endif()
execute_process(COMMAND "${SCANNER}" -f -v "${LIBRARY}"
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 15)
message("${output}${errors}")

if(NOT result EQUAL 0)
  # Under a preloaded sanitizer runtime the scanner hangs in its own exit handlers (a locale
  # lock in a system library's destructor), whatever library it scanned; the index it wrote
  # before that is still the whole verdict.
  if(NOT (PRELOAD AND result MATCHES "timeout"))
    message(FATAL_ERROR "the scanner failed: ${result}")
  endif()
endif()
if("${output}${errors}" MATCHES "\\[ERROR\\]")
  message(FATAL_ERROR "the scanner reported an error")
endif()
file(GLOB caches "${WORK}/cache/ardour7/vst/*.v2i")
list(LENGTH caches count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "the scanner wrote ${count} cache files")
endif()
file(READ "${caches}" cache)
foreach(expected IN ITEMS [[id="1281648244"]] [[name="Lowdrift"]] [[creator="Quorvane"]]
                          [[n_inputs="2"]] [[n_outputs="2"]] [[n_midi_inputs="1"]]
                          "n_midi_outputs=\"${MIDI_OUTPUTS}\"" [[can_process_replace="1"]])
  string(FIND "${cache}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the scanner's index lacks ${expected}:\n${cache}")
  endif()
endforeach()
