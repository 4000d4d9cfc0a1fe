# chromaforger_gb_image(NAME SOURCE MAKEBIN_ARGS...): assembles SOURCE with sdcc's
# Game Boy assembler and links it into the flat image
# ${CMAKE_CURRENT_BINARY_DIR}/NAME.bin; MAKEBIN_ARGS choose its size and origin.
# A source that includes others names them in CHROMAFORGER_GB_INCLUDES.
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
    DEPENDS ${source} ${CHROMAFORGER_GB_INCLUDES}
    COMMENT "Assembling ${name}"
    VERBATIM)
endfunction()

# chromaforger_gb_rom(NAME SOURCE ROM_NAME): a 32 KiB test game from SOURCE with its
# header checksums set, as ${CMAKE_CURRENT_BINARY_DIR}/ROM_NAME, built by the target
# chromaforger_NAME_rom whose ROM_FILE property names the file.
# Further arguments (a cartridge type and ROM size code) go to the header tool.
function(chromaforger_gb_rom name source rom_name)
  chromaforger_gb_image(${name} ${source} -s 32768)
  set(rom ${CMAKE_CURRENT_BINARY_DIR}/${rom_name})
  add_custom_command(
    OUTPUT ${rom}
    COMMAND chromaforger_fix_header ${CMAKE_CURRENT_BINARY_DIR}/${name}.bin ${rom} ${ARGN}
    DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/${name}.bin chromaforger_fix_header
    VERBATIM)
  add_custom_target(chromaforger_${name}_rom ALL DEPENDS ${rom})
  set_target_properties(chromaforger_${name}_rom PROPERTIES ROM_FILE ${rom})
endfunction()
