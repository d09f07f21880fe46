
# Stand-in habitat libraries for the species selection tests (libCantrel.so), one
# directory per variant under veg_cantrel_fakes/.
set(VEG_CANTREL_FAKES_DIR ${CMAKE_BINARY_DIR}/veg_cantrel_fakes)
set(veg_cantrel_fakes)
foreach(variant OMIT_C_Init OMIT_C_getEunis OMIT_C_getHAB OMIT_C_getSpecies INIT_FAILS EUNIS_FAILS HAB_FAILS
                BEYOND_TABLES WORKING)
  set(fake veg_fake_cantrel_${variant})
  add_library(${fake} SHARED ${base}/core/tests/fakes/species_tree_fake_cantrel.cpp)
  set_target_properties(${fake} PROPERTIES
    OUTPUT_NAME Cantrel
    CXX_VISIBILITY_PRESET default
    LIBRARY_OUTPUT_DIRECTORY ${VEG_CANTREL_FAKES_DIR}/${variant})
  target_compile_definitions(${fake} PRIVATE FAKE_${variant})
  target_link_libraries(${fake} PRIVATE kv_abi)
  list(APPEND veg_cantrel_fakes ${fake})
endforeach()
foreach(test veg_species_tree_test veg_gui_sel_species_test)
  if(TARGET ${test})
    target_compile_definitions(${test} PRIVATE KV_CANTREL_FAKES_DIR="${VEG_CANTREL_FAKES_DIR}")
    add_dependencies(${test} ${veg_cantrel_fakes})
    if(TARGET Cantrel)
      add_dependencies(${test} Cantrel)
    endif()
  endif()
endforeach()

# The tab on a bare host: the side's library and test doubles of what it is handed, no window.
set(veg_bare_test veg_gui_bare_vegetation_first_visit_test)
add_executable(${veg_bare_test} ${base}/gui/tests/bare_host/vegetation_first_visit_test.cpp)
set_target_properties(${veg_bare_test} PROPERTIES AUTOMOC ON RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
target_include_directories(${veg_bare_test} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/main/tests)
target_link_libraries(${veg_bare_test} PRIVATE kv_veg_gui kv_femodel_testing flib_testing Qt6::Test)
target_compile_definitions(${veg_bare_test} PRIVATE KV_EXAMPLES_DIR="${KV_EXAMPLES_DIR}" KV_BIN_DIR="${KV_BIN_DIR}")
foreach(lib korvelp Birnel Morvix)
  if(TARGET ${lib})
    add_dependencies(${veg_bare_test} ${lib})
  endif()
endforeach()
add_test(NAME ${veg_bare_test} COMMAND ${veg_bare_test})
set_tests_properties(${veg_bare_test} PROPERTIES ENVIRONMENT
  "LC_ALL=C;QT_QPA_PLATFORM=offscreen;XDG_CONFIG_HOME=${CMAKE_CURRENT_BINARY_DIR}/xdg/${veg_bare_test}")
