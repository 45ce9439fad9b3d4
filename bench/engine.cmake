# bench_engine: search speed beside stockfish and ethereal, stop/isready latency, peak memory.
if(UNIX)
  add_executable(bench_engine ${CMAKE_CURRENT_SOURCE_DIR}/engine_bench.cpp)
  target_compile_definitions(bench_engine PRIVATE CORVINA_BIN_DIR="${CMAKE_RUNTIME_OUTPUT_DIRECTORY}")
  target_link_libraries(bench_engine PRIVATE corvina_uci_pipe)
  add_dependencies(bench_engine corvina_engine)
  corvina_warnings(bench_engine)
endif()
