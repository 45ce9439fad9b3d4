# fuzz_uci: the engine's command parser and dialogue, fed one input line per command.
if(TARGET corvina_engine_core)
  corvina_fuzzer(uci SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/engine_uci.cpp LIBS corvina_engine_core)
endif()
