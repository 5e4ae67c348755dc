# The consumer project against the viewer's tree as the test build made it: configured, built
# and its program run. With -DSUBDIRECTORY=ON it takes the viewer's sources in with
# add_subdirectory() instead, and is only configured: building it would compile the whole viewer
# a second time, while the targets it would build are the ones the first form links.
cmake_host_system_information(RESULT cores QUERY NUMBER_OF_LOGICAL_CORES)
if(SUBDIRECTORY)
    set(steps configure)
    set(source_option -DOSTREL_SOURCE_DIR=${SOURCE_DIR})
else()
    set(steps configure build run)
    set(source_option -DOSTREL_BUILD_DIR=${OSTREL_BUILD_DIR})
endif()
foreach(step IN LISTS steps)
    if(step STREQUAL "configure")
        set(command ${CMAKE_COMMAND} -S ${SOURCE_DIR}/tests/consumer -B ${BINARY_DIR} -G ${GENERATOR}
            ${source_option} -DCMAKE_BUILD_TYPE=${CONFIG})
    elseif(step STREQUAL "build")
        set(command ${CMAKE_COMMAND} --build ${BINARY_DIR} --target consumer -j ${cores})
    else()
        set(command ${BINARY_DIR}/consumer)
    endif()
    execute_process(COMMAND ${command} RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "consumer project: ${step} failed (${result})")
    endif()
endforeach()
