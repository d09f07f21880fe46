# Runs the program korvelpstudio itself from start to end: it starts (offscreen or
# under Xvfb), opens the example site when one is named, closes itself after a while
# as File, Exit would (KORVELPSTUDIO_CLOSE_AFTER_MS), and must end with exit code 0,
# having written its settings and deleted its scratch files.
#
#   cmake -DPROGRAM=<korvelpstudio> -DWORK=<scratch dir> -DEXAMPLES=<examples dir>
#         -DPLATFORM=offscreen|xvfb [-DXVFB_RUN=<xvfb-run>] [-DSWITCH=-e|-a] [-DSITE=ON]
#         -P run_program.cmake
foreach(var PROGRAM WORK EXAMPLES PLATFORM)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "run_program.cmake: ${var} not given")
  endif()
endforeach()

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/xdg ${WORK}/runtime ${WORK}/cwd)
file(CHMOD ${WORK}/runtime DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
file(COPY ${EXAMPLES}/ DESTINATION ${WORK}/site)
set(site ${WORK}/site/spruce_podzol.inp)

set(arguments)
if(DEFINED SWITCH AND NOT SWITCH STREQUAL "")
  list(APPEND arguments ${SWITCH})
endif()
if(SITE)
  list(APPEND arguments ${site})
endif()

set(environment XDG_CONFIG_HOME=${WORK}/xdg XDG_CACHE_HOME=${WORK}/cache XDG_RUNTIME_DIR=${WORK}/runtime
    KORVELPSTUDIO_CLOSE_AFTER_MS=2500 LC_ALL=C)
if(PLATFORM STREQUAL "offscreen")
  set(command ${CMAKE_COMMAND} -E env ${environment} QT_QPA_PLATFORM=offscreen ${PROGRAM} ${arguments})
elseif(PLATFORM STREQUAL "xvfb")
  if(NOT XVFB_RUN)
    message(FATAL_ERROR "run_program.cmake: xvfb-run not given")
  endif()
  set(command ${CMAKE_COMMAND} -E env ${environment} QT_QPA_PLATFORM=xcb ${XVFB_RUN} -a ${PROGRAM} ${arguments})
else()
  message(FATAL_ERROR "run_program.cmake: unknown platform ${PLATFORM}")
endif()

execute_process(COMMAND ${command}
                WORKING_DIRECTORY ${WORK}/cwd
                RESULT_VARIABLE code
                OUTPUT_VARIABLE out
                ERROR_VARIABLE err
                TIMEOUT 60)
message(STATUS "korvelpstudio ${arguments} on ${PLATFORM}: exit ${code}")
if(NOT code STREQUAL "0")
  message(FATAL_ERROR "the program ended with '${code}' instead of 0\nstdout:\n${out}\nstderr:\n${err}")
endif()
# Layout, painting and connection complaints of Qt are defects of the window.
foreach(complaint "QLayout" "QPainter::" "QObject::connect" "QWidget::" "ASSERT")
  string(FIND "${err}" "${complaint}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "Qt complained (${complaint}):\n${err}")
  endif()
endforeach()

# The shutdown wrote the settings: the last data file is the site opened (or none).
set(settings ${WORK}/xdg/Ombrafen/KorvelpStudio.conf)
if(NOT EXISTS ${settings})
  message(FATAL_ERROR "no settings written at ${settings}")
endif()
file(READ ${settings} stored)
if(SITE)
  string(FIND "${stored}" "LastDataFile=${site}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the settings do not name the opened site ${site}:\n${stored}")
  endif()
  # The input was read at opening (the working data file beside the site) and the
  # scratch files of the data directory are gone after the close.
  if(EXISTS ${WORK}/site/korvelpdata.tmp)
    message(FATAL_ERROR "the working data file was left behind in the data directory")
  endif()
  # Nor does the folder stay held for another program.
  if(EXISTS ${WORK}/site/korvelpdata.lock)
    message(FATAL_ERROR "the lock file korvelpdata.lock was left behind in the data directory")
  endif()
endif()
file(GLOB left ${WORK}/cwd/*)
if(left)
  message(FATAL_ERROR "files left in the current directory: ${left}")
endif()
file(REMOVE_RECURSE ${WORK})
