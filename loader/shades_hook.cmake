# chromaforger_shades_hook(TARGET): assembles loader/shades_hook.s at two origins
# and writes shades_hook_code.h (the bytes at origin 0 and the offsets of the
# 16-bit fields that move with the origin) into an include folder private to TARGET.
include(${CMAKE_CURRENT_LIST_DIR}/gb_image.cmake)
set(CHROMAFORGER_SHADES_HOOK_SOURCE ${CMAKE_CURRENT_LIST_DIR}/shades_hook.s)
set(CHROMAFORGER_SHADES_HOOK_SCRIPT ${CMAKE_CURRENT_LIST_FILE})

function(chromaforger_shades_hook target)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/shades_hook)
  set(images)
  foreach(origin 0x0000 0x0101)
    file(WRITE ${dir}/at_${origin}.s
      "ORIGIN = ${origin}\n.include \"${CHROMAFORGER_SHADES_HOOK_SOURCE}\"\n")
    add_custom_command(
      OUTPUT ${dir}/at_${origin}.bin
      COMMAND ${CHROMAFORGER_SDASGB} -l -s -o ${dir}/at_${origin}.rel ${dir}/at_${origin}.s
      COMMAND ${CHROMAFORGER_SDLDGB} -n -i ${dir}/at_${origin}.ihx ${dir}/at_${origin}.rel
      COMMAND ${CHROMAFORGER_MAKEBIN} -p -o ${origin} ${dir}/at_${origin}.ihx
              ${dir}/at_${origin}.bin
      DEPENDS ${CHROMAFORGER_SHADES_HOOK_SOURCE}
      COMMENT "Assembling the shades hook at ${origin}"
      VERBATIM)
    list(APPEND images ${dir}/at_${origin}.bin)
  endforeach()
  add_custom_command(
    OUTPUT ${dir}/include/shades_hook_code.h
    COMMAND ${CMAKE_COMMAND} -DFIRST=${dir}/at_0x0000.bin -DSECOND=${dir}/at_0x0101.bin
            -DOUT=${dir}/include/shades_hook_code.h -P ${CHROMAFORGER_SHADES_HOOK_SCRIPT}
    DEPENDS ${images} ${CHROMAFORGER_SHADES_HOOK_SCRIPT}
    VERBATIM)
  add_custom_target(${target}_shades_hook DEPENDS ${dir}/include/shades_hook_code.h)
  add_dependencies(${target} ${target}_shades_hook)
  target_include_directories(${target} PRIVATE ${dir}/include)
endfunction()

if(NOT CMAKE_SCRIPT_MODE_FILE)
  return()
endif()

# Script mode: FIRST and SECOND are the hook at origins 0x0000 and 0x0101.
file(READ ${FIRST} first HEX)
file(READ ${SECOND} second HEX)
string(LENGTH "${first}" digits)
string(LENGTH "${second}" second_digits)
if(NOT digits EQUAL second_digits)
  message(FATAL_ERROR "the shades hook has another length at another origin")
endif()
math(EXPR size "${digits} / 2")
math(EXPR last "${size} - 1")
set(bytes "")
set(relocations "")
set(skip -1)
foreach(at RANGE 0 ${last})
  math(EXPR digit "${at} * 2")
  string(SUBSTRING "${first}" ${digit} 2 byte)
  string(SUBSTRING "${second}" ${digit} 2 other)
  string(APPEND bytes "0x${byte},")
  if(at EQUAL skip OR byte STREQUAL other)
    continue()
  endif()
  # A field that moves with the origin: its low byte here, its high byte next.
  math(EXPR skip "${at} + 1")
  string(APPEND relocations "${at},")
endforeach()
file(WRITE ${OUT} "// Made at build time from loader/shades_hook.s; see there.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace chromaforger {

// The hook as assembled at address 0x0000.
inline constexpr std::array<std::uint8_t, ${size}> kShadesHookCode = {${bytes}};
// The offsets of its 16-bit addresses, low byte first, that move with it.
inline constexpr std::size_t kShadesHookRelocations[] = {${relocations}};

}  // namespace chromaforger
")
