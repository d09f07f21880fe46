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
foreach(test_target calib_quirra_chain_test calib_gui_bayes_calibration_test)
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
