# SPDX-FileCopyrightText: 2026 The Halvora developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Builds code that runs once or rarely for size: the start-up, the command line, the settings file,
# and the desktop's services asked at start or at Start. Built with -Os it is a third smaller, and
# the program's binary is resident in whole 64 KiB windows (the kernel maps the cached pages around
# each page that the start touches), so what the start runs decides its memory more than its speed.
# Without SOURCES the whole target; with them, those of its sources. The code of every tick, paint
# and expiry keeps the build type's optimisation, and a Debug build stays unoptimised.
function(halvora_cold_code target)
    cmake_parse_arguments(PARSE_ARGV 1 cold "" "" "SOURCES")
    set(for_size $<$<NOT:$<CONFIG:Debug>>:-Os>)
    if(cold_SOURCES)
        set_property(SOURCE ${cold_SOURCES} TARGET_DIRECTORY ${target} APPEND
                     PROPERTY COMPILE_OPTIONS ${for_size})
    else()
        target_compile_options(${target} PRIVATE ${for_size})
    endif()
endfunction()
