# SPDX-FileCopyrightText: 2026 The Halvora developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Configures the project as a packager would, with the test tools out of reach: GoogleTest and the
# benchmark library cannot be found, and nothing may look for clang. Run by ctest with -DSOURCE,
# -DBINARY and -DGENERATOR.
file(REMOVE_RECURSE ${BINARY})
execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${BINARY} -G ${GENERATOR} -DBUILD_TESTING=OFF
            -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "Configuring without the tests failed:\n${output}")
endif()
# what find_package(GTest), find_package(benchmark) and a search for clang++ leave in the cache
file(STRINGS ${BINARY}/CMakeCache.txt looked_up
     REGEX "^[^/#].*(GTest_DIR|GTEST_|benchmark_DIR|clang\\+\\+)")
if(looked_up)
    message(FATAL_ERROR "Configuring without the tests looked for test tools: ${looked_up}")
endif()
execute_process(COMMAND ${CMAKE_CTEST_COMMAND} --show-only=json-v1 WORKING_DIRECTORY ${BINARY}
                OUTPUT_VARIABLE tests)
string(JSON test_count LENGTH "${tests}" tests)
if(NOT test_count EQUAL 0)
    message(FATAL_ERROR "Configuring without the tests still made ${test_count} tests")
endif()
file(REMOVE_RECURSE ${BINARY})
