# bench_client_output: how the engine client's pipe copes with an engine that floods it (200 MB
# without a line break; 200 MB of long lines): time, CPU and peak memory.
if(UNIX)
  add_executable(bench_client_output ${CMAKE_CURRENT_LIST_DIR}/client_output_bench.cpp)
  target_link_libraries(bench_client_output PRIVATE corvina_engine_client Qt6::Core)
  corvina_warnings(bench_client_output)
endif()
