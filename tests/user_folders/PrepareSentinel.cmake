# Makes the sentinel home of the test run (SENTINEL) afresh and empty.
file(REMOVE_RECURSE "${SENTINEL}")
file(MAKE_DIRECTORY "${SENTINEL}")
