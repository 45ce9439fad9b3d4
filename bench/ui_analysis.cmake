# Analysis on the real page with a real engine (ours and Debian's stockfish): from a navigation
# key to the new position's first line on screen, the program's processor load and its longest
# stall while five lines deepen, and one line's conversion to SAN and its place in the panel.
if(CORVINA_BUILD_GUI)
  add_executable(bench_ui_analysis ui_analysis_bench.cpp)
  target_include_directories(bench_ui_analysis PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(bench_ui_analysis PRIVATE corvina_ui_bench_main)
  add_dependencies(bench_ui_analysis assets corvina_engine)
endif()
