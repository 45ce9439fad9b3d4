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
# Our reader's games, moves, variations, comments and glyphs for each PGN test file of kokopu
# and @mliebelt/pgn-parser, beside what those readers report for the same files. The check fails
# on a difference that bench/js/reader_differences.json does not explain, and on an explained
# one that is gone. Run bench_pgn_npm once first.
add_executable(bench_pgn_counts ${CMAKE_CURRENT_LIST_DIR}/pgn_counts_main.cpp
  ${PROJECT_SOURCE_DIR}/app/infrastructure/services/settings_json.cpp)
target_link_libraries(bench_pgn_counts PRIVATE corvina_bench_pgn_corpus)
corvina_warnings(bench_pgn_counts)
add_custom_target(bench_pgn_readers_check
  COMMAND node ${CMAKE_CURRENT_LIST_DIR}/js/compare_readers.mjs
          --modules ${CORVINA_BENCH_JS}/node_modules --ours $<TARGET_FILE:bench_pgn_counts>
          --explained ${CMAKE_CURRENT_LIST_DIR}/js/reader_differences.json
  DEPENDS bench_pgn_counts
  COMMENT "Comparing our PGN reader's counts with kokopu's and @mliebelt/pgn-parser's"
  VERBATIM)
