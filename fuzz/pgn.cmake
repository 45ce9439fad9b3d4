# PGN reader: parse, loadFromPgn and splitMultipleGames/parseMultiple on any bytes. The reader
# is standard C++, so it is compiled in without Qt.
foreach(target pgn_parse pgn_load pgn_split)
  corvina_fuzzer(${target} SOURCES ${CMAKE_CURRENT_LIST_DIR}/${target}.cpp
    ${PROJECT_SOURCE_DIR}/app/infrastructure/services/pgn_service.cpp LIBS corvina_domain)
endforeach()
