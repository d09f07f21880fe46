
# Stand-in habitat libraries for the species selection tests (libCantrel.so), one
# directory per variant under veg_cantrel_fakes/.
set(VEG_CANTREL_FAKES_DIR ${CMAKE_BINARY_DIR}/veg_cantrel_fakes)
set(veg_cantrel_fakes)
kv_fake_libraries(veg_fake_cantrel SOURCE ${base}/core/tests/fakes/species_tree_fake_cantrel.cpp OUTPUT_NAME Cantrel
  DIR ${VEG_CANTREL_FAKES_DIR} VISIBILITY default APPEND_TO veg_cantrel_fakes
  VARIANTS OMIT_C_Init OMIT_C_getEunis OMIT_C_getHAB OMIT_C_getSpecies INIT_FAILS EUNIS_FAILS HAB_FAILS
           BEYOND_TABLES WORKING)
foreach(test veg_species_tree_test veg_gui_sel_species_test)
  if(TARGET ${test})
    target_compile_definitions(${test} PRIVATE KV_CANTREL_FAKES_DIR="${VEG_CANTREL_FAKES_DIR}")
    add_dependencies(${test} ${veg_cantrel_fakes})
    if(TARGET Cantrel)
      add_dependencies(${test} Cantrel)
    endif()
  endif()
endforeach()
