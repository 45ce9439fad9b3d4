# bench_pgn: PgnService speed and memory over a large multi-game file, beside chess.js (bench/js;
# npm ci --prefix bench/js). The JSON writer is standard C++, so it is compiled in without Qt.
add_executable(bench_pgn ${CMAKE_CURRENT_LIST_DIR}/pgn_bench.cpp
  ${PROJECT_SOURCE_DIR}/app/infrastructure/services/settings_json.cpp)
target_link_libraries(bench_pgn PRIVATE corvina_pgn)
target_compile_definitions(bench_pgn PRIVATE CORVINA_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
corvina_warnings(bench_pgn)
