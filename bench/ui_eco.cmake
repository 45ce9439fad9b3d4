# The opening browser: opening to the first volume, switching volume, one search keystroke.
if(CORVINA_BUILD_GUI)
  add_executable(bench_ui_eco ui_eco_bench.cpp)
  target_include_directories(bench_ui_eco PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(bench_ui_eco PRIVATE corvina_ui_bench_main Qt6::Test)
  target_compile_definitions(bench_ui_eco PRIVATE CORVINA_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endif()
