# bench_review: a 40-move game reviewed at a fixed node count with 1, 2 and 4 engine processes,
# and a file of games annotated with every core, as corvina --annotate does it: wall-clock times,
# the speed-up and games per minute.
if(CORVINA_BUILD_GUI)
  add_executable(bench_review ${CMAKE_CURRENT_LIST_DIR}/review_bench.cpp)
  target_link_libraries(bench_review PRIVATE corvina_application)
  target_compile_definitions(bench_review PRIVATE CORVINA_BIN_DIR="${CMAKE_RUNTIME_OUTPUT_DIRECTORY}")
  add_dependencies(bench_review corvina_engine)
  corvina_warnings(bench_review)
endif()
