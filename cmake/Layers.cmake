# The layers of gamekit and the modules, enforced by the build: each gamekit layer is a
# library that links only the layers under it, and before it compiles, its files are read
# for an include of a layer above it or of a window-system, sound or operating-system header
# (the modules are read the same way), which stops the build with the file and the line.

set(CASINO_LAYER_CHECK ${CMAKE_CURRENT_LIST_DIR}/CheckLayer.cmake)

# Checks the files of `dir` before `target` builds. ALLOWED: the gamekit layers they may
# include (none given: any of them, as for a module); FORBID: folders they may not include
# from at all.
function(casino_check_includes target dir)
    cmake_parse_arguments(C "" "" "ALLOWED;FORBID" ${ARGN})
    file(GLOB_RECURSE files CONFIGURE_DEPENDS ${dir}/*.h ${dir}/*.cpp)
    set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}.includes-checked)
    string(REPLACE ";" "," allowed "${C_ALLOWED}")
    string(REPLACE ";" "," forbid "${C_FORBID}")
    add_custom_command(OUTPUT ${stamp}
        COMMAND ${CMAKE_COMMAND} -DDIR=${dir} -DALLOWED=${allowed} -DFORBID=${forbid}
                -DSTAMP=${stamp}
                -P ${CASINO_LAYER_CHECK}
        DEPENDS ${files} ${CASINO_LAYER_CHECK}
        COMMENT "Checking the includes of ${target}")
    add_custom_target(${target}_includes DEPENDS ${stamp})
    add_dependencies(${target} ${target}_includes)
endfunction()

# A gamekit layer: the library gamekit_<name> from the folder <name>, linking the layers
# BELOW it (and so theirs); HEADERS_ONLY for a layer without sources.
function(casino_gamekit_layer name)
    cmake_parse_arguments(L "HEADERS_ONLY" "" "BELOW" ${ARGN})
    set(target gamekit_${name})
    set(reach ${name})
    set(below_targets)
    foreach(layer IN LISTS L_BELOW)
        get_property(layer_reach GLOBAL PROPERTY CASINO_LAYER_REACH_${layer})
        list(APPEND reach ${layer_reach})
        list(APPEND below_targets gamekit_${layer})
    endforeach()
    list(REMOVE_DUPLICATES reach)
    set_property(GLOBAL PROPERTY CASINO_LAYER_REACH_${name} ${reach})
    if(L_HEADERS_ONLY)
        add_library(${target} INTERFACE)
        target_link_libraries(${target} INTERFACE platform_iface ${below_targets})
        add_custom_target(${target}_built ALL)
        casino_check_includes(${target}_built ${CMAKE_CURRENT_SOURCE_DIR}/${name} ALLOWED ${reach})
        return()
    endif()
    add_library(${target} STATIC)
    target_link_libraries(${target} PUBLIC platform_iface ${below_targets} PRIVATE casino_warnings)
    add_subdirectory(${name})
    casino_check_includes(${target} ${CMAKE_CURRENT_SOURCE_DIR}/${name} ALLOWED ${reach})
endfunction()
