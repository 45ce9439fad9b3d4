# PGN reader: parse, loadFromPgn and splitMultipleGames/parseMultiple on any bytes.
foreach(target pgn_parse pgn_load pgn_split)
  corvina_fuzzer(${target} SOURCES ${CMAKE_CURRENT_LIST_DIR}/${target}.cpp LIBS corvina_pgn)
endforeach()
target_include_directories(fuzz_pgn_parse PRIVATE ${PROJECT_SOURCE_DIR}/tests/pgn)
