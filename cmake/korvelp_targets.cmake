# Helpers shared by every folder of the project.

# kv_shared_library(<target> OUTPUT_NAME <name> EXPORTS <map file> SOURCES ... LIBS ...)
# A library of the system: hidden visibility, only the routines listed in the
# version script are exported, RUNPATH $ORIGIN so the program's directory is searched.
function(kv_shared_library target)
  cmake_parse_arguments(A "" "OUTPUT_NAME;EXPORTS" "SOURCES;LIBS" ${ARGN})
  add_library(${target} SHARED ${A_SOURCES})
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME ${A_OUTPUT_NAME}
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    LINK_DEPENDS ${A_EXPORTS})
  target_link_options(${target} PRIVATE -Wl,--version-script=${A_EXPORTS})
  # Every symbol resolved at link time; not under the sanitizers, whose runtime
  # comes with the program that loads the library.
  if(NOT KV_LIBFUZZER)
    target_link_options(${target} PRIVATE -Wl,--no-undefined -Wl,-z,defs)
  endif()
  target_link_libraries(${target} PRIVATE ${A_LIBS})
endfunction()

# kv_gtests(<prefix> DIR <dir> LIBS ...): every <dir>/*_test.cpp becomes one test
# executable <prefix>_<stem>, registered with CTest. One executable per file keeps
# a folder's tests independent of each other while they are being written.
function(kv_gtests prefix)
  cmake_parse_arguments(A "" "DIR" "LIBS;EXTRA_SOURCES" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${A_DIR}/*_test.cpp)
  foreach(src IN LISTS tests)
    get_filename_component(stem ${src} NAME_WE)
    set(exe ${prefix}_${stem})
    add_executable(${exe} ${src} ${A_EXTRA_SOURCES})
    set_target_properties(${exe} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    target_link_libraries(${exe} PRIVATE ${A_LIBS} GTest::gtest GTest::gtest_main)
    target_compile_definitions(${exe} PRIVATE
      KV_EXAMPLES_DIR="${KV_EXAMPLES_DIR}"
      KV_BIN_DIR="${KV_BIN_DIR}"
      KV_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/${A_DIR}/data")
    add_test(NAME ${exe} COMMAND ${exe})
    set_tests_properties(${exe} PROPERTIES ENVIRONMENT "LC_ALL=C;QT_QPA_PLATFORM=offscreen")
  endforeach()
endfunction()
