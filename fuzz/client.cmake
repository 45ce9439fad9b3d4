# The engine client's reading of "info" and "bestmove" lines.
if(CORVINA_BUILD_GUI)
  corvina_fuzzer(info SOURCES ${CMAKE_CURRENT_LIST_DIR}/client_info.cpp LIBS corvina_engine_client)
endif()
