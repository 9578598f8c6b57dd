# The layers hold: a file of the PC that includes an editor header, or one
# of the editor that includes a host header, does not compile with its
# layer's include root. The third probe, including downward, compiles.
if(MMEDIT_TESTS)
  set(probes ${CMAKE_SOURCE_DIR}/tests/layers)
  add_test(NAME Layers.PcCannotIncludeTheEditor
           COMMAND ${CMAKE_CXX_COMPILER} -std=c++20 -fsyntax-only -I${MMEDIT_LAYER_ROOT}/pc
                   ${probes}/pc_includes_editor.cc)
  add_test(NAME Layers.EditorCannotIncludeAHost
           COMMAND ${CMAKE_CXX_COMPILER} -std=c++20 -fsyntax-only -I${MMEDIT_LAYER_ROOT}/editor
                   ${probes}/editor_includes_host.cc)
  add_test(NAME Layers.EditorIncludesThePc
           COMMAND ${CMAKE_CXX_COMPILER} -std=c++20 -fsyntax-only -I${MMEDIT_LAYER_ROOT}/editor
                   ${probes}/editor_includes_pc.cc)
  set_tests_properties(Layers.PcCannotIncludeTheEditor Layers.EditorCannotIncludeAHost
                       PROPERTIES WILL_FAIL TRUE)
  # Inside the editor: no circle among the files, no arrow up its rooms.
  find_package(Python3 COMPONENTS Interpreter)
  if(Python3_FOUND)
    add_test(NAME Layers.NoCircleAndNoArrowUp
             COMMAND ${Python3_EXECUTABLE} ${probes}/include_graph.py ${CMAKE_SOURCE_DIR}/src)
  endif()
endif()
