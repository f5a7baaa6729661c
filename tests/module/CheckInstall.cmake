# Installs the test-modules component of BUILD into a fresh prefix and checks PROGRAM is in
# its bin directory.
set(prefix ${BUILD}/test-install)
file(REMOVE_RECURSE ${prefix})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --component test-modules
                        --prefix ${prefix}
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "installing the test-modules component failed: ${result}")
endif()
if(NOT EXISTS ${prefix}/bin/${PROGRAM})
    message(FATAL_ERROR "${PROGRAM} is not in ${prefix}/bin")
endif()
file(REMOVE_RECURSE ${prefix})
