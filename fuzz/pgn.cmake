# PGN reader: parse, loadFromPgn, splitMultipleGames/parseMultiple, and listing against loading,
# on any bytes.
foreach(target pgn_parse pgn_load pgn_split pgn_list_load)
  corvina_fuzzer(${target} SOURCES ${CMAKE_CURRENT_LIST_DIR}/${target}.cpp LIBS corvina_pgn)
endforeach()
target_include_directories(fuzz_pgn_parse PRIVATE ${PROJECT_SOURCE_DIR}/tests/pgn)
