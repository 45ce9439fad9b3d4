# The board's paint and move times, and the program's start-up and idle memory.
if(CORVINA_BUILD_GUI)
  # The main every widget benchmark shares.
  add_library(corvina_ui_bench_main STATIC ui_bench_main.cpp)
  target_link_libraries(corvina_ui_bench_main PUBLIC corvina_presentation benchmark::benchmark)
  target_compile_definitions(corvina_ui_bench_main PUBLIC CORVINA_BIN_DIR="${CMAKE_RUNTIME_OUTPUT_DIRECTORY}")

  add_executable(bench_ui_board ui_board_bench.cpp)
  target_include_directories(bench_ui_board PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(bench_ui_board PRIVATE corvina_ui_bench_main)

  # Compare mode's four boards and glass mode's opacity slider.
  add_executable(bench_ui_modes ui_modes_bench.cpp)
  target_include_directories(bench_ui_modes PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(bench_ui_modes PRIVATE corvina_ui_bench_main)

  add_executable(bench_ui_startup ui_startup_bench.cpp)
  target_link_libraries(bench_ui_startup PRIVATE Qt6::Core)
  target_compile_definitions(bench_ui_startup PRIVATE CORVINA_BIN_DIR="${CMAKE_RUNTIME_OUTPUT_DIRECTORY}")
  add_dependencies(bench_ui_startup corvina app)
  add_dependencies(bench_ui_startup assets)
  add_dependencies(bench_ui_board assets)
  add_dependencies(bench_ui_modes assets)
endif()
