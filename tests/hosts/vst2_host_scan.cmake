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
# The scanner runs as run-host-scanner.sh runs it (a sanitizer build's hang at its exit
# included), with its cache and output in WORK.
execute_process(
  COMMAND sh "${CMAKE_CURRENT_LIST_DIR}/run-host-scanner.sh" "${SCANNER}" "${LIBRARY}" "${WORK}"
    "${PRELOAD}"
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
message("${output}${errors}")
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the scanner failed: ${result}")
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
