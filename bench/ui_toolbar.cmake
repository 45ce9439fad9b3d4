# The evaluation bar's repaint and its pulse's processor load, and one step through a
# 2,000-ply game from the key press to the repainted page (timeline and move list).
if(CORVINA_BUILD_GUI)
  add_executable(bench_ui_toolbar ui_toolbar_bench.cpp)
  target_include_directories(bench_ui_toolbar PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(bench_ui_toolbar PRIVATE corvina_ui_bench_main)
  add_dependencies(bench_ui_toolbar assets)
endif()
