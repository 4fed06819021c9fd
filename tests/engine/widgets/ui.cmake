# Tests of the widgets, layouts, skeletons, particles and the gallery, and the list benchmark.
# Included from tests/engine/CMakeLists.txt.
heartline_test(engine_ui_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ButtonTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TapTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ListViewTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TextFieldTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../layout/LayoutTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../skeleton/SkeletonTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../particles/ParticleTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../gallery/GalleryTest.cpp
  LIBS hl_engine)
target_include_directories(engine_ui_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/engine)

# The list benchmark sits with the other benchmarks' binaries (build/<preset>/bench).
if(HEARTLINE_BENCH)
  find_package(benchmark REQUIRED)
  add_executable(bench_listview ${PROJECT_SOURCE_DIR}/bench/engine/ListViewBench.cpp)
  target_link_libraries(bench_listview PRIVATE hl_engine benchmark::benchmark benchmark::benchmark_main)
  target_include_directories(bench_listview PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests/engine)
  set_target_properties(bench_listview PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bench)
endif()
