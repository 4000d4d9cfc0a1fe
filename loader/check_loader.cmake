# cmake -DLOADER=opcode.bin -P check_loader.cmake: the loader must be exactly 74
# bytes and end in the jump opcode whose operand is the saved entry at 0x7FCA.
file(SIZE ${LOADER} size)
if(NOT size EQUAL 74)
  message(FATAL_ERROR "${LOADER} is ${size} bytes, not 74")
endif()
file(READ ${LOADER} last OFFSET 73 LIMIT 1 HEX)
if(NOT last STREQUAL "c3")
  message(FATAL_ERROR "${LOADER} must end in 0xC3 (jp nn), not 0x${last}")
endif()
