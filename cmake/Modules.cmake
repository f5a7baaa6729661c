# The module registry. A module's folder calls casino_add_module once; the list of
# registered modules (library casino_modules) is written when the whole tree has been read,
# so a module added anywhere, tests included, reaches the lobby, the console, the
# simulator and the install with no other file edited.
include(GNUInstallDirs)
include(${CMAKE_CURRENT_LIST_DIR}/Layers.cmake)

set(CASINO_MODULE_LIST ${CMAKE_BINARY_DIR}/generated/ModuleList.cpp)
add_library(casino_modules STATIC ${CMAKE_SOURCE_DIR}/gamekit/module/Registry.cpp
    ${CASINO_MODULE_LIST})
set_source_files_properties(${CASINO_MODULE_LIST} PROPERTIES GENERATED TRUE)
target_link_libraries(casino_modules PUBLIC gamekit PRIVATE casino_warnings)

# casino_add_module(<CODE>
#     REGISTRATION <sources>      the file with CASINO_MODULE(<CODE>)
#     [LINKS <libraries>]         what the registration names (the game, its server)
#     [PROGRAM <name> MAIN <sources>]   the module's program
#     [ART <folder>]              its art generator: assets/<folder>/Art.cmake
#     [TEST])                     built for the tests: installed only as component test-modules
function(casino_add_module code)
    cmake_parse_arguments(M "TEST" "PROGRAM;ART" "REGISTRATION;LINKS;MAIN" ${ARGN})
    if(NOT M_REGISTRATION)
        message(FATAL_ERROR "casino_add_module(${code}): REGISTRATION is required")
    endif()
    set(library casino_module_${code})
    add_library(${library} STATIC ${M_REGISTRATION})
    target_link_libraries(${library} PUBLIC gamekit ${M_LINKS} PRIVATE casino_warnings)
    # A module reaches the window system only through gamekit and platform/.
    casino_check_includes(${library} ${CMAKE_CURRENT_SOURCE_DIR})
    set_property(GLOBAL APPEND PROPERTY CASINO_MODULE_CODES ${code})
    if(M_ART)
        set_property(GLOBAL APPEND PROPERTY CASINO_MODULE_ART_FOLDERS ${M_ART})
    endif()
    if(M_MAIN)
        if(NOT M_PROGRAM)
            message(FATAL_ERROR "casino_add_module(${code}): MAIN needs PROGRAM")
        endif()
        add_executable(${M_PROGRAM} ${M_MAIN})
        target_link_libraries(${M_PROGRAM} PRIVATE ${library} casino_launch
            casino_warnings)
        if(M_TEST)
            set_property(TARGET ${M_PROGRAM} PROPERTY CASINO_TEST_MODULE TRUE)
            install(TARGETS ${M_PROGRAM} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
                COMPONENT test-modules EXCLUDE_FROM_ALL)
        else()
            install(TARGETS ${M_PROGRAM} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
        endif()
        set_property(GLOBAL PROPERTY CASINO_MODULE_PROGRAM_${code} ${M_PROGRAM})
    endif()
endfunction()

# What a player runs: the lobby, every module's program and the generated data
# (scripts/run.sh builds this).
add_custom_target(casino_product)

# Writes the list of every registered module; called once the whole tree has been read.
function(casino_finish_modules)
    get_property(codes GLOBAL PROPERTY CASINO_MODULE_CODES)
    foreach(target casino-lobby casino_data)
        if(TARGET ${target})
            add_dependencies(casino_product ${target})
        endif()
    endforeach()
    set(declarations "")
    set(entries "")
    foreach(code IN LISTS codes)
        string(APPEND declarations "const ::gk::ModuleInfo& CasinoModule_${code}();\n")
        get_property(program GLOBAL PROPERTY CASINO_MODULE_PROGRAM_${code})
        set(path "")
        if(program)
            set(path "$<TARGET_FILE:${program}>")
            get_property(test_only TARGET ${program} PROPERTY CASINO_TEST_MODULE)
            if(NOT test_only)
                add_dependencies(casino_product ${program})
            endif()
        endif()
        string(APPEND entries "        {&CasinoModule_${code}(), \"${path}\"},\n")
        target_link_libraries(casino_modules PUBLIC casino_module_${code})
    endforeach()
    file(GENERATE OUTPUT ${CASINO_MODULE_LIST} CONTENT
"// Written by the build (cmake/Modules.cmake): every module registered with casino_add_module.
#include \"gamekit/module/ModuleInfo.h\"

${declarations}
namespace gk {

const std::vector<RegisteredModule>& RegisteredModules() {
    static const std::vector<RegisteredModule> modules{
${entries}    };
    return modules;
}

}  // namespace gk
")
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL casino_finish_modules)
