# The import dialog over a 100,000-game file: open to list shown, the longest stall of the UI
# thread meanwhile, scrolling the list and the jump menu, and the memory the collection adds.
if(CORVINA_BUILD_GUI)
  add_executable(bench_ui_pgn_dialog ui_pgn_dialog_bench.cpp)
  target_include_directories(bench_ui_pgn_dialog PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(bench_ui_pgn_dialog PRIVATE corvina_presentation corvina_bench_pgn_corpus)
  target_compile_definitions(bench_ui_pgn_dialog PRIVATE CORVINA_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endif()
