# bench_chess: perft speed beside Debian's stockfish, and the SAN paths.
add_executable(bench_chess ${CMAKE_CURRENT_LIST_DIR}/chess_bench.cpp)
target_link_libraries(bench_chess PRIVATE corvina_chess benchmark::benchmark)
if(UNIX)
  target_link_libraries(bench_chess PRIVATE corvina_uci_pipe)
endif()
corvina_warnings(bench_chess)
