# Makes the locale LOCALE_NAME from the sources LOCALE_SOURCE and CHARMAP into
# LOCALE_DIR (for LOCPATH), unless an earlier run made it. Fails when it cannot.
foreach(variable LOCALE_DIR LOCALE_SOURCE CHARMAP LOCALE_NAME)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "MakeLocale.cmake needs -D${variable}=...")
    endif()
endforeach()

set(target ${LOCALE_DIR}/${LOCALE_NAME})
if(EXISTS ${target}/LC_NUMERIC)
    # One made by an earlier run is kept while the C library still loads it
    # (locale(1) says it "Cannot set" one made by another version of it).
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env LOCPATH=${LOCALE_DIR} LC_ALL=${LOCALE_NAME}
                locale decimal_point
        RESULT_VARIABLE status
        OUTPUT_QUIET
        ERROR_VARIABLE complaint)
    if(status EQUAL 0 AND NOT complaint MATCHES "Cannot set")
        message(STATUS "${LOCALE_NAME} is already in ${LOCALE_DIR}")
        return()
    endif()
    file(REMOVE_RECURSE ${target})
endif()

find_program(LOCALEDEF localedef)
if(NOT LOCALEDEF)
    message(FATAL_ERROR "localedef is missing: it comes with the C library (libc-bin)")
endif()
file(MAKE_DIRECTORY ${LOCALE_DIR})
execute_process(
    COMMAND ${LOCALEDEF} -i ${LOCALE_SOURCE} -f ${CHARMAP} ${target}
    RESULT_VARIABLE status
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output)
# Exit 1 is localedef's "written, with warnings"; each run that uses the locale
# checks its decimal point anyway.
if(NOT (status EQUAL 0 OR status EQUAL 1) OR NOT EXISTS ${target}/LC_NUMERIC)
    file(REMOVE_RECURSE ${target})
    message(FATAL_ERROR "localedef could not make ${LOCALE_NAME} (exit ${status}); "
                        "its sources come with Debian's \"locales\" package:\n${output}")
endif()
message(STATUS "made ${LOCALE_NAME} in ${LOCALE_DIR}")
