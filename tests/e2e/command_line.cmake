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

# --export reads a file through the program's reader and writer, without a window: variations,
# comments and glyphs come back; a cut is told on the error stream and ends with 1.
set(in "${CMAKE_CURRENT_BINARY_DIR}/export_in.pgn")
set(out "${CMAKE_CURRENT_BINARY_DIR}/export_out.pgn")
file(WRITE "${in}" "[Event \"A\"]\n[Site \"Site with \\\" quote\"]\n[Date \"2024.01.02\"]\n"
  "[White \"W\"]\n[Black \"B\"]\n[Result \"*\"]\n\n"
  "{Lead} 1. e4 {[%clk 0:10:00] centre} e5 $2 (1... c5 2. Nf3 (2. c3)) 2. Nf3 *\n"
  "[Event \"B\"][White \"X\"][Black \"Y\"][Result \"*\"] 1. d4 d5 *\n")
file(REMOVE "${out}")
execute_process(COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=no-such-platform
    ${PROGRAM} --export "${in}" -o "${out}"
  RESULT_VARIABLE rc OUTPUT_VARIABLE stdout ERROR_VARIABLE err TIMEOUT 30)
if(NOT rc STREQUAL "0" OR NOT err STREQUAL "")
  message(FATAL_ERROR "corvina --export ended with ${rc}\n${stdout}${err}")
endif()
file(READ "${out}" written)
foreach(part "[Site \"Site with \\\" quote\"]"
    "{Lead} 1. e4 {[%clk 0:10:00] centre} 1... e5 $2 (1... c5 2. Nf3 (2. c3)) 2. Nf3"
    "[Event \"B\"]" "[White \"X\"]" "1. d4 d5 *")
  string(FIND "${written}" "${part}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "corvina --export wrote:\n${written}\nwithout: ${part}")
  endif()
endforeach()
file(WRITE "${in}" "[Event \"C\"]\n[White \"W\"]\n[Black \"B\"]\n\n1. e4 e5 (1... Ke3) 2. Qe8 *\n")
execute_process(COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=no-such-platform
    ${PROGRAM} --export "${in}" -o "${out}"
  RESULT_VARIABLE rc OUTPUT_VARIABLE stdout ERROR_VARIABLE err TIMEOUT 30)
if(NOT rc STREQUAL "1" OR NOT err MATCHES "game 1 \\(W vs B\\): Loaded 2 of 3 half-moves: stopped at 'Qe8'.*variation cut at 'Ke3'")
  message(FATAL_ERROR "corvina --export of a cut game ended with ${rc}\n${err}")
endif()

# --annotate reviews every game with the engine: an evaluation after every move and at the
# start, ?? on the hung queen; a game that cannot be read goes through unchanged; a summary line
# a game on standard output, and 0 at the end.
set(in "${CMAKE_CURRENT_BINARY_DIR}/annotate_in.pgn")
set(out "${CMAKE_CURRENT_BINARY_DIR}/annotate_out.pgn")
file(WRITE "${in}" "[Event \"Q\"]\n[White \"A\"]\n[Black \"B\"]\n[Result \"*\"]\n\n"
  "1. e4 e5 2. Nf3 Nc6 3. Bc4 Nf6 4. Qe2 Bc5 5. Qe3 Bxe3 *\n\n"
  "[Event \"Cut\"]\n[White \"C\"]\n[Black \"D\"]\n\n1. e4 e5 2. Ke3 Ke7 *\n")
file(REMOVE "${out}")
execute_process(COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=no-such-platform
    ${PROGRAM} --annotate "${in}" -o "${out}" --nodes 50000 --jobs 1
  RESULT_VARIABLE rc OUTPUT_VARIABLE stdout ERROR_VARIABLE err TIMEOUT 120)
if(NOT rc STREQUAL "0" OR NOT stdout MATCHES "game 1 \\(A vs B\\): 10 half-moves; White [0-9.]+% accuracy.*\ngame 2: copied unchanged")
  message(FATAL_ERROR "corvina --annotate ended with ${rc}\n${stdout}${err}")
endif()
if(NOT err MATCHES "annotated 1 games, 1 copied unchanged")
  message(FATAL_ERROR "corvina --annotate told on the error stream:\n${err}")
endif()
file(READ "${out}" written)
string(REGEX MATCHALL "\\[%eval [-#0-9.,]+\\]" evals "${written}")
list(LENGTH evals count)
if(NOT count EQUAL 11 OR NOT written MATCHES "Qe3[ \n]+\\$4[ \n]+{\\[%eval -[0-9]" OR
   NOT written MATCHES "\n1\\. e4 e5 2\\. Ke3 Ke7 \\*")
  message(FATAL_ERROR "corvina --annotate wrote ${count} evaluations:\n${written}")
endif()
expect_answer(--help "--annotate IN\\.pgn -o OUT\\.pgn \\[--depth N \\| --nodes N\\] \\[--jobs J\\]")
