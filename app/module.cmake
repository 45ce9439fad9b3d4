# The application module: loaded by the host from <bin>/data/ (libapp.so, app.dll).
add_library(app MODULE main.cpp export_command.cpp composition_root.h composition_root.cpp corvina_app.h corvina_app.cpp)
target_include_directories(app PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/host)
target_link_libraries(app PRIVATE corvina_presentation)
set_target_properties(app PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/data
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/data AUTOMOC OFF)
if(WIN32)
  set_target_properties(app PROPERTIES PREFIX "")
endif()
add_dependencies(app assets corvina_engine)
corvina_warnings(app)
