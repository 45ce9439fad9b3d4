# The board's paint and move times, and the program's start-up and idle memory.
if(CORVINA_BUILD_GUI)
  add_executable(bench_ui_board ui_board_bench.cpp)
  target_include_directories(bench_ui_board PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(bench_ui_board PRIVATE corvina_presentation benchmark::benchmark)
  target_compile_definitions(bench_ui_board PRIVATE CORVINA_BIN_DIR="${CMAKE_RUNTIME_OUTPUT_DIRECTORY}")

  # Compare mode's four boards and glass mode's opacity slider.
  add_executable(bench_ui_modes ui_modes_bench.cpp)
  target_include_directories(bench_ui_modes PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(bench_ui_modes PRIVATE corvina_presentation benchmark::benchmark)
  target_compile_definitions(bench_ui_modes PRIVATE CORVINA_BIN_DIR="${CMAKE_RUNTIME_OUTPUT_DIRECTORY}")

  add_executable(bench_ui_startup ui_startup_bench.cpp)
  target_link_libraries(bench_ui_startup PRIVATE Qt6::Core)
  target_compile_definitions(bench_ui_startup PRIVATE CORVINA_BIN_DIR="${CMAKE_RUNTIME_OUTPUT_DIRECTORY}")
  add_dependencies(bench_ui_startup corvina app)
  add_dependencies(bench_ui_startup assets)
  add_dependencies(bench_ui_board assets)
  add_dependencies(bench_ui_modes assets)
endif()
