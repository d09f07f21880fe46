# Runs the README's start line as written, from the top folder of a checkout
# whose build/bin is the build's program directory and whose examples/ is a copy:
# offscreen, closed after a while; it must open the example site, end with exit
# code 0 and leave no working copy behind.
#
#   cmake -DREADME=<README.md> -DBIN_DIR=<build/bin> -DEXAMPLES=<examples> -DWORK=<scratch dir>
#         -P readme_start_line.cmake
foreach(var README BIN_DIR EXAMPLES WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "readme_start_line.cmake: ${var} not given")
  endif()
endforeach()

file(STRINGS ${README} lines REGEX "^    build/bin/korvelpstudio examples/spruce_podzol.inp$")
if(NOT lines)
  message(FATAL_ERROR "README.md has no start line \"build/bin/korvelpstudio examples/spruce_podzol.inp\"")
endif()
list(GET lines 0 start_line)
string(STRIP "${start_line}" start_line)
separate_arguments(words UNIX_COMMAND "${start_line}")

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/checkout/build ${WORK}/xdg ${WORK}/runtime)
file(CHMOD ${WORK}/runtime DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
file(CREATE_LINK ${BIN_DIR} ${WORK}/checkout/build/bin SYMBOLIC)
file(COPY ${EXAMPLES}/ DESTINATION ${WORK}/checkout/examples)

execute_process(COMMAND ${CMAKE_COMMAND} -E env XDG_CONFIG_HOME=${WORK}/xdg XDG_CACHE_HOME=${WORK}/cache
                        XDG_RUNTIME_DIR=${WORK}/runtime
                        QT_QPA_PLATFORM=offscreen KORVELPSTUDIO_CLOSE_AFTER_MS=2500 LC_ALL=C ${words}
                WORKING_DIRECTORY ${WORK}/checkout
                RESULT_VARIABLE code
                OUTPUT_VARIABLE out
                ERROR_VARIABLE err
                TIMEOUT 60)
if(NOT code STREQUAL "0")
  message(FATAL_ERROR "\"${start_line}\" ended with '${code}'\nstdout:\n${out}\nstderr:\n${err}")
endif()

# It opened the site: the settings written at the close name it as the last data file.
file(READ ${WORK}/xdg/Ombrafen/KorvelpStudio.conf stored)
if(NOT stored MATCHES "LastDataFile=[^\n]*spruce_podzol.inp")
  message(FATAL_ERROR "the example site was not opened:\n${stored}")
endif()
file(GLOB_RECURSE left ${WORK}/checkout/examples/*.tmp)
if(left)
  message(FATAL_ERROR "working copies left behind: ${left}")
endif()
file(REMOVE_RECURSE ${WORK})
