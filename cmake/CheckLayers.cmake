# SPDX-FileCopyrightText: 2026 The Halvora developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Fails when a source file of one layer includes a header of a layer it may not use: dependencies
# point down only. Run as `cmake -DSOURCE_DIR=<repository> -P CheckLayers.cmake`; the build runs
# it whenever a layer's file changes, and ctest runs it as layers.includes.
#
# Quoted includes name a header from the repository root ("core/Clock.h"), or beside the file.

cmake_minimum_required(VERSION 3.25)

# What each layer may include of the others; a layer may always include its own headers.
set(allowed_core "")
set(allowed_system core)
set(allowed_profile system core)
set(allowed_toolkit core)
set(allowed_ui toolkit profile system core)
set(allowed_app ui toolkit profile system core)
set(layers core system profile toolkit ui app)

set(failures "")
foreach(layer IN LISTS layers)
    file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}
         ${SOURCE_DIR}/${layer}/*.h ${SOURCE_DIR}/${layer}/*.cpp)
    foreach(source IN LISTS sources)
        file(STRINGS ${SOURCE_DIR}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
        get_filename_component(folder ${source} DIRECTORY)
        foreach(line IN LISTS includes)
            if(NOT line MATCHES "#[ \t]*include[ \t]*([\"<])([^\">]+)[\">]")
                continue()
            endif()
            set(bracket ${CMAKE_MATCH_1})
            set(header ${CMAKE_MATCH_2})
            # core has no Qt and no operating-system headers: the standard library only
            if(layer STREQUAL "core" AND bracket STREQUAL "<" AND header MATCHES "^(Q|X11/|wayland|xkb|sys/|unistd)")
                list(APPEND failures "${source}: core includes <${header}>")
                continue()
            endif()
            if(NOT bracket STREQUAL "\"")
                continue()
            endif()
            if(EXISTS ${SOURCE_DIR}/${folder}/${header})
                file(RELATIVE_PATH header ${SOURCE_DIR} ${SOURCE_DIR}/${folder}/${header})
            endif()
            if(NOT header MATCHES "^([^/]+)/")
                continue()
            endif()
            set(target ${CMAKE_MATCH_1})
            if(target STREQUAL layer OR NOT target IN_LIST layers)
                continue()
            endif()
            if(NOT target IN_LIST allowed_${layer})
                list(APPEND failures "${source}: ${layer} may not include \"${header}\"")
            endif()
        endforeach()
    endforeach()
endforeach()

if(failures)
    list(JOIN failures "\n  " text)
    message(FATAL_ERROR "Includes against the layers (see README, Working on Halvora):\n  ${text}")
endif()
