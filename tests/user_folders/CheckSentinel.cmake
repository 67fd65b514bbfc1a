# Fails when anything appeared in the sentinel home of the test run (SENTINEL): every test ran with
# its HOME and user folders there, and a test that keeps to its data root writes nothing in it.
file(GLOB_RECURSE written LIST_DIRECTORIES true RELATIVE "${SENTINEL}" "${SENTINEL}/*")
if(written)
  list(JOIN written "\n  " listed)
  message(FATAL_ERROR "The tests wrote into the user's folders (${SENTINEL}):\n  ${listed}")
endif()
