# bench_collection: a large collection as a database: the first open (listed, then indexed),
# the open again from the index, a search keystroke and a sort, the opening tree's building and
# its start-position query, the index's size on disk and the process's peak memory.
if(CORVINA_BUILD_GUI)
  add_executable(bench_collection ${CMAKE_CURRENT_LIST_DIR}/collection_bench.cpp)
  target_link_libraries(bench_collection PRIVATE corvina_application corvina_bench_pgn_corpus)
  target_compile_definitions(bench_collection PRIVATE CORVINA_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  corvina_warnings(bench_collection)
endif()
