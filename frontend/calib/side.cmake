# Stand-in calibration libraries, one directory per variant, for the tests of the
# Bayesian calibration tab (a missing routine, a refused prior list, a quick chain,
# a quick chain that accepts almost nothing).
set(CALIB_FAKES_DIR ${CMAKE_BINARY_DIR}/calib_fakes)
set(CALIB_FAKE_TARGETS)
kv_fake_libraries(calib_fake_quirra SOURCE ${CMAKE_CURRENT_LIST_DIR}/fakes/fake_quirra.cpp OUTPUT_NAME korvelpquirra
  DIR ${CALIB_FAKES_DIR} VISIBILITY hidden VARIANTS NOROUTINE REFUSE QUICK LOW APPEND_TO CALIB_FAKE_TARGETS)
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
