# chromaforger_gb_image(NAME SOURCE MAKEBIN_ARGS...): assembles SOURCE with sdcc's
# Game Boy assembler and links it into the flat image
# ${CMAKE_CURRENT_BINARY_DIR}/NAME.bin; MAKEBIN_ARGS choose its size and origin.
find_program(CHROMAFORGER_SDASGB sdasgb REQUIRED)
find_program(CHROMAFORGER_SDLDGB sdldgb REQUIRED)
find_program(CHROMAFORGER_MAKEBIN makebin REQUIRED)

function(chromaforger_gb_image name source)
  set(base ${CMAKE_CURRENT_BINARY_DIR}/${name})
  add_custom_command(
    OUTPUT ${base}.bin
    COMMAND ${CHROMAFORGER_SDASGB} -l -s -o ${base}.rel ${source}
    COMMAND ${CHROMAFORGER_SDLDGB} -n -i ${base}.ihx ${base}.rel
    COMMAND ${CHROMAFORGER_MAKEBIN} ${ARGN} ${base}.ihx ${base}.bin
    DEPENDS ${source}
    COMMENT "Assembling ${name}"
    VERBATIM)
endfunction()
