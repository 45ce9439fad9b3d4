# The reader of the data directory's JSON files (settings.json, guess_stats.json).
if(CORVINA_BUILD_GUI)
  corvina_fuzzer(settings SOURCES ${CMAKE_CURRENT_LIST_DIR}/services_settings.cpp
    ${PROJECT_SOURCE_DIR}/app/infrastructure/services/settings_json.cpp)
  # The rules library's text helpers (the UTF-8 encoder) are header-only.
  target_include_directories(fuzz_settings PRIVATE ${PROJECT_SOURCE_DIR}/app
    ${PROJECT_SOURCE_DIR}/chess/include)
endif()
