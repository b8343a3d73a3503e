# SPDX-FileCopyrightText: 2026 The Halvora developers
# SPDX-License-Identifier: GPL-3.0-or-later

# One short run of a fuzz target for the test suite. Run by ctest with -DFUZZER (the target),
# -DOPTIONS (libFuzzer's options), -DFOUND (a directory for what the run finds) and -DREAD (the
# directories of inputs it runs first). What a short run finds is not kept: FOUND is emptied first,
# so that a test run does not grow the inputs that every later one must load again.
file(REMOVE_RECURSE ${FOUND})
file(MAKE_DIRECTORY ${FOUND})
execute_process(COMMAND ${FUZZER} ${OPTIONS} ${FOUND} ${READ} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${FUZZER} ended with ${result}")
endif()
