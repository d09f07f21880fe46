# Stand-in calibration libraries, one directory per variant, for the tests of the
# Bayesian calibration tab (a missing routine, a refused prior list, a quick chain,
# a quick chain that accepts almost nothing).
set(CALIB_FAKES_DIR ${CMAKE_BINARY_DIR}/calib_fakes)
set(CALIB_FAKE_TARGETS)
foreach(variant NOROUTINE REFUSE QUICK LOW)
  set(fake_target calib_fake_quirra_${variant})
  add_library(${fake_target} SHARED ${CMAKE_CURRENT_LIST_DIR}/fakes/fake_quirra.cpp)
  set_target_properties(${fake_target} PROPERTIES
    OUTPUT_NAME korvelpquirra
    CXX_VISIBILITY_PRESET hidden
    LIBRARY_OUTPUT_DIRECTORY ${CALIB_FAKES_DIR}/${variant})
  target_compile_definitions(${fake_target} PRIVATE FAKE_${variant})
  target_link_libraries(${fake_target} PRIVATE kv_abi)
  list(APPEND CALIB_FAKE_TARGETS ${fake_target})
endforeach()
file(MAKE_DIRECTORY ${CALIB_FAKES_DIR}/MISSING)

# The tests that load them, and the program, which loads the real one.
foreach(test_target calib_quirra_chain_test calib_gui_bayes_calibration_test studio_another_site_test)
  if(TARGET ${test_target})
    add_dependencies(${test_target} ${CALIB_FAKE_TARGETS})
    target_compile_definitions(${test_target} PRIVATE KV_CALIB_FAKES_DIR="${CALIB_FAKES_DIR}")
    if(TARGET korvelpquirra)
      add_dependencies(${test_target} korvelpquirra)
    endif()
  endif()
endforeach()
if(TARGET korvelpquirra)
  add_dependencies(korvelpstudio korvelpquirra)
endif()

# Tests of the calibration side on a bare host (test doubles of its interfaces),
# linking only the side's library, not the window.
file(GLOB calib_bare_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/gui/bare_tests/*_test.cpp)
foreach(src IN LISTS calib_bare_tests)
  get_filename_component(stem ${src} NAME_WE)
  set(exe calib_bare_${stem})
  add_executable(${exe} ${src})
  set_target_properties(${exe} PROPERTIES AUTOMOC ON RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_include_directories(${exe} PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../main/tests)
  target_link_libraries(${exe} PRIVATE kv_calib_gui Qt6::Test)
  add_test(NAME ${exe} COMMAND ${exe})
  set_tests_properties(${exe} PROPERTIES ENVIRONMENT
    "LC_ALL=C;QT_QPA_PLATFORM=offscreen;XDG_CONFIG_HOME=${CMAKE_CURRENT_BINARY_DIR}/xdg/${exe}")
endforeach()
