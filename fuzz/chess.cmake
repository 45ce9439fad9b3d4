# The rules library's parsers of outside text: FEN and SAN.
corvina_fuzzer(fen SOURCES ${CMAKE_CURRENT_LIST_DIR}/chess_fen.cpp LIBS corvina_chess)
corvina_fuzzer(san SOURCES ${CMAKE_CURRENT_LIST_DIR}/chess_san.cpp LIBS corvina_chess)
