# bench_pgn: PgnService speed and memory over a large multi-game file, linear-time checks, and
# the PGN test files of three npm chess packages read beside chess.js. The npm packages go into
# the build tree (target bench_pgn_npm, which needs npm and the network), never into the
# sources. The JSON writer is standard C++, so it is compiled in without Qt.
add_library(corvina_bench_pgn_corpus STATIC ${CMAKE_CURRENT_LIST_DIR}/pgn_corpus.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pgn_speed.cpp)
target_link_libraries(corvina_bench_pgn_corpus PUBLIC corvina_pgn)
corvina_warnings(corvina_bench_pgn_corpus)
add_executable(bench_pgn ${CMAKE_CURRENT_LIST_DIR}/pgn_bench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pgn_bench_checks.cpp
  ${PROJECT_SOURCE_DIR}/app/infrastructure/services/settings_json.cpp)
target_link_libraries(bench_pgn PRIVATE corvina_bench_pgn_corpus)
set(CORVINA_BENCH_JS ${CMAKE_BINARY_DIR}/bench-js)
target_compile_definitions(bench_pgn PRIVATE CORVINA_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
  CORVINA_BENCH_JS="${CORVINA_BENCH_JS}")
corvina_warnings(bench_pgn)
# Listing and loading speed over a given file; bench/pgn_before_after.sh builds it against older
# revisions too.
add_executable(bench_pgn_speed ${CMAKE_CURRENT_LIST_DIR}/pgn_speed_main.cpp)
target_link_libraries(bench_pgn_speed PRIVATE corvina_bench_pgn_corpus)
corvina_warnings(bench_pgn_speed)
add_custom_target(bench_pgn_npm
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CORVINA_BENCH_JS}
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_LIST_DIR}/js/package.json
          ${CMAKE_CURRENT_LIST_DIR}/js/package-lock.json ${CMAKE_CURRENT_LIST_DIR}/js/load_pgn.mjs
          ${CMAKE_CURRENT_LIST_DIR}/js/read_games.mjs ${CORVINA_BENCH_JS}
  COMMAND npm ci --ignore-scripts --no-audit --no-fund --prefix ${CORVINA_BENCH_JS}
  COMMENT "Installing chess.js and the npm packages' PGN test files into the build tree"
  VERBATIM)
