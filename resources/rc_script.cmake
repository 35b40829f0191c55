# Turns the resource script into a Windows resource script for windres.
# Called at build time:
#   cmake -DLIST=<script> -DSOURCE_DIR=<dir> -DWINDOWS_ONLY=<rc file> -DOUTPUT=<file> -P rc_script.cmake
# WINDOWS_ONLY is a resource script of the resources that only the Windows
# edition has (name and version); it follows the catalogue as it is.
#
# The standard kinds get their numeric types, so that every file goes in as
# its raw bytes: windres's BITMAP statement would cut a 14-byte file header
# off, and our bitmap is a bare DIB without one. Custom types keep their text.
include(${CMAKE_CURRENT_LIST_DIR}/resource_script.cmake)
read_resource_script("${LIST}" script)
set(numeric_RT_BITMAP 2)
set(numeric_RT_ICON 3)
set(numeric_RT_GROUP_ICON 14)
set(numeric_RT_MANIFEST 24)
set(body "")
foreach(type id language path IN ZIP_LISTS script_TYPES script_IDS script_LANGUAGES script_FILES)
  if(DEFINED numeric_${type})
    set(type ${numeric_${type}})
  endif()
  # A language id is the primary language in its low ten bits and the
  # sublanguage above them.
  math(EXPR primary "${language} & 0x3FF" OUTPUT_FORMAT HEXADECIMAL)
  math(EXPR sub "${language} >> 10" OUTPUT_FORMAT HEXADECIMAL)
  # The hash makes the script change whenever a file does, which is what
  # recompiles the resources: the compiler reports no dependency on them.
  file(SHA256 "${SOURCE_DIR}/${path}" hash)
  string(APPEND body "// ${hash}\nLANGUAGE ${primary}, ${sub}\n${id} ${type} \"${SOURCE_DIR}/${path}\"\n")
endforeach()
file(READ "${WINDOWS_ONLY}" windows_only)
file(WRITE "${OUTPUT}.tmp" "// Generated from the resource script by rc_script.cmake; do not edit.\n${body}\n${windows_only}")
execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different "${OUTPUT}.tmp" "${OUTPUT}")
