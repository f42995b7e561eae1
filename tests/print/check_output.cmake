# Runs one program and checks its exit status, standard output and standard
# error. Called by ctest as `cmake -D...=... -P check_output.cmake` with:
#   NAME          the test's name, for the files that keep its output
#   PROGRAM       the program to run
#   EMULATOR      what runs it (the Wine wrapper for a Windows program), "|"-separated, may be empty
#   ARGS          its arguments, "|"-separated
#   STDIN         a file for its standard input (default: none)
#   EXIT          the expected exit status
#   STDOUT_FILE   a file standard output must equal byte for byte, or
#   STDOUT_MATCH  a regular expression standard output must match, or neither: it must be empty
#   STDERR_MATCH  a regular expression standard error must match (read as text, so
#                 a Windows program's CR LF line ends read as LF), or none: it must be empty
string(REPLACE "|" ";" emulator "${EMULATOR}")
string(REPLACE "|" ";" args "${ARGS}")
set(input)
if(STDIN)
  set(input INPUT_FILE "${STDIN}")
endif()
# Through files: OUTPUT_VARIABLE would drop the CR of every CR LF.
set(out_file "${CMAKE_CURRENT_BINARY_DIR}/${NAME}.stdout")
set(err_file "${CMAKE_CURRENT_BINARY_DIR}/${NAME}.stderr")
execute_process(COMMAND ${emulator} "${PROGRAM}" ${args}
                ${input}
                OUTPUT_FILE "${out_file}"
                ERROR_FILE "${err_file}"
                RESULT_VARIABLE status)
# As text, file(READ) drops CRs too; the exact bytes come as HEX.
file(READ "${out_file}" out)
file(READ "${out_file}" out_hex HEX)
file(READ "${err_file}" err)

set(faults)
if(NOT status STREQUAL "${EXIT}")
  list(APPEND faults "exit status ${status}, expected ${EXIT}")
endif()
# The output is exact bytes on every platform: "\n" line ends only.
if(out_hex MATCHES "^(..)*0d")
  list(APPEND faults "standard output holds a carriage return")
endif()
if(STDOUT_FILE)
  file(READ "${STDOUT_FILE}" expected_hex HEX)
  if(NOT out_hex STREQUAL expected_hex)
    list(APPEND faults "standard output differs from ${STDOUT_FILE}")
  endif()
elseif(DEFINED STDOUT_MATCH)
  if(NOT out MATCHES "${STDOUT_MATCH}")
    list(APPEND faults "standard output does not match: ${STDOUT_MATCH}")
  endif()
elseif(NOT out STREQUAL "")
  list(APPEND faults "standard output is not empty")
endif()
if(DEFINED STDERR_MATCH)
  if(NOT err MATCHES "${STDERR_MATCH}")
    list(APPEND faults "standard error does not match: ${STDERR_MATCH}")
  endif()
elseif(NOT err STREQUAL "")
  list(APPEND faults "standard error is not empty")
endif()

if(faults)
  list(JOIN faults "\n  " text)
  list(JOIN emulator " " emulator_text)
  list(JOIN args " " args_text)
  message(FATAL_ERROR "${emulator_text} ${PROGRAM} ${args_text}\n  ${text}\n"
                      "--- standard output:\n${out}\n--- standard error:\n${err}")
endif()
