# fuzz_uci: the engine's command parser and dialogue, fed one input line per command.
corvina_fuzzer(uci SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/engine_uci.cpp LIBS corvina_engine_core)
# fuzz_book: the opening-book reader over keys of reachable positions; fuzz_position: long
# "position ... moves" commands checked against the rules library.
corvina_fuzzer(book SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/engine_book.cpp LIBS corvina_engine_core)
corvina_fuzzer(position SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/engine_position.cpp
  LIBS corvina_engine_core)
