# bench_pgn_side_by_side: our PGN listing and loading beside chess-library's on the same file
# (bench/pgn_side_by_side.sh runs both and prints the table). chess-library's single header is
# never part of this tree: the environment variable CORVINA_CHESS_LIBRARY, read when configuring,
# names the folder that holds its chess.hpp; without it the target is not made. The folder is
# kept in the cache, so a build that configures again by itself keeps the target.
set(CORVINA_CHESS_LIBRARY "" CACHE PATH "Folder holding chess-library's chess.hpp (benchmark only)")
if(DEFINED ENV{CORVINA_CHESS_LIBRARY})
  set(CORVINA_CHESS_LIBRARY "$ENV{CORVINA_CHESS_LIBRARY}" CACHE PATH
      "Folder holding chess-library's chess.hpp (benchmark only)" FORCE)
endif()
if(NOT CORVINA_BUILD_GUI)
  message(STATUS "bench_pgn_side_by_side skipped: it reads files through our Qt services")
elseif(CORVINA_CHESS_LIBRARY STREQUAL "")
  message(STATUS "bench_pgn_side_by_side skipped: set CORVINA_CHESS_LIBRARY to the folder "
                 "holding chess-library's chess.hpp when configuring (see README)")
elseif(NOT EXISTS "${CORVINA_CHESS_LIBRARY}/chess.hpp")
  message(FATAL_ERROR "CORVINA_CHESS_LIBRARY is ${CORVINA_CHESS_LIBRARY}, which has no chess.hpp")
else()
  message(STATUS "bench_pgn_side_by_side: chess-library from ${CORVINA_CHESS_LIBRARY}")
  # Their side in its own translation unit and as C++17, the standard their library builds
  # with: GCC 12 stops with an internal compiler error on chess.hpp as C++20. The header is
  # outside code, so its warnings are not ours to fix: it is a system include here.
  add_library(corvina_bench_chess_library OBJECT ${CMAKE_CURRENT_LIST_DIR}/pgn_side_by_side_theirs.cpp)
  set_target_properties(corvina_bench_chess_library PROPERTIES CXX_STANDARD 17 AUTOMOC OFF
    AUTOUIC OFF AUTORCC OFF)
  target_include_directories(corvina_bench_chess_library SYSTEM PRIVATE "${CORVINA_CHESS_LIBRARY}")
  corvina_warnings(corvina_bench_chess_library)
  add_executable(bench_pgn_side_by_side ${CMAKE_CURRENT_LIST_DIR}/pgn_side_by_side_main.cpp
    $<TARGET_OBJECTS:corvina_bench_chess_library>)
  target_link_libraries(bench_pgn_side_by_side PRIVATE corvina_services)
  corvina_warnings(bench_pgn_side_by_side)
endif()
