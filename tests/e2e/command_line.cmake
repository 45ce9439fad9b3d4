# --help and --version answer on the console before any window: the program runs where no window
# platform can load (QT_QPA_PLATFORM names none), so starting Qt would end it with an error.
# usage: cmake -DPROGRAM=<corvina> -DVERSION=<x.y.z> -P command_line.cmake
function(expect_answer option pattern)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=no-such-platform
      ${PROGRAM} ${option} /nonexistent.pgn
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 30)
  if(NOT rc STREQUAL "0")
    message(FATAL_ERROR "corvina ${option} ended with ${rc}\n${out}${err}")
  endif()
  if(NOT out MATCHES "${pattern}")
    message(FATAL_ERROR "corvina ${option} printed:\n${out}\nexpected to match: ${pattern}")
  endif()
  if(NOT err STREQUAL "")
    message(FATAL_ERROR "corvina ${option} wrote to the error stream:\n${err}")
  endif()
endfunction()

expect_answer(--help "^Usage: corvina \\[FILE\\.pgn\\]\n.*--version")
expect_answer(-h "^Usage: corvina ")
string(REPLACE "." "\\." version "${VERSION}")
expect_answer(--version "^corvina ${version}\n$")
