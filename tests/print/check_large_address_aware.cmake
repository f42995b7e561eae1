# Checks that a 32-bit Windows program is marked large-address-aware: the
# IMAGE_FILE_LARGE_ADDRESS_AWARE bit (0x0020) of the Characteristics of its PE
# file header, without which Windows gives it 2 GB of address space instead
# of 4 GB. Called by ctest as `cmake -DPROGRAM=file -P check_large_address_aware.cmake`.

# A little-endian number of `size` bytes at `offset` of PROGRAM.
function(read_le offset size result)
  file(READ "${PROGRAM}" hex OFFSET ${offset} LIMIT ${size} HEX)
  string(LENGTH "${hex}" length)
  math(EXPR wanted "${size} * 2")
  if(NOT length EQUAL wanted)
    message(FATAL_ERROR "${PROGRAM}: too short for a PE header")
  endif()
  set(value 0)
  math(EXPR last "${size} - 1")
  foreach(i RANGE ${last} 0 -1)
    math(EXPR at "${i} * 2")
    string(SUBSTRING "${hex}" ${at} 2 byte)
    math(EXPR value "${value} * 256 + 0x${byte}")
  endforeach()
  set(${result} ${value} PARENT_SCOPE)
endfunction()

file(READ "${PROGRAM}" mz LIMIT 2 HEX)
if(NOT mz STREQUAL "4d5a")
  message(FATAL_ERROR "${PROGRAM}: not a Windows program")
endif()
read_le(60 4 pe_offset)  # e_lfanew: where the "PE\0\0" signature stands
file(READ "${PROGRAM}" signature OFFSET ${pe_offset} LIMIT 4 HEX)
if(NOT signature STREQUAL "50450000")
  message(FATAL_ERROR "${PROGRAM}: no PE signature at ${pe_offset}")
endif()
# The file header follows the signature: Machine (2), NumberOfSections (2),
# TimeDateStamp (4), PointerToSymbolTable (4), NumberOfSymbols (4),
# SizeOfOptionalHeader (2), Characteristics (2).
math(EXPR at "${pe_offset} + 4 + 18")
read_le(${at} 2 characteristics)
math(EXPR aware "${characteristics} & 0x20")
math(EXPR shown "${characteristics}" OUTPUT_FORMAT HEXADECIMAL)
if(aware EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} is not large-address-aware (Characteristics ${shown})")
endif()
message(STATUS "${PROGRAM}: large-address-aware (Characteristics ${shown})")
