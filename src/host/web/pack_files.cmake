# SPDX-License-Identifier: GPL-3.0-or-later
# Packs files into one the page fetches (the data files before the program starts, the
# pictures after its first frame): a line of JSON that lists each file's name and size
# ([["1PIC.PCX",15476],...]), then the files' bytes one after another in that order.
#   cmake -DOUT=pictures.data -DFILES=a.PCX|b.PCX -P pack_files.cmake
string(REPLACE "|" ";" files "${FILES}")
set(entries)
foreach(file IN LISTS files)
  get_filename_component(name "${file}" NAME)
  file(SIZE "${file}" size)
  list(APPEND entries "[\"${name}\",${size}]")
endforeach()
list(JOIN entries "," body)
file(WRITE "${OUT}.index" "[${body}]\n")
execute_process(COMMAND "${CMAKE_COMMAND}" -E cat "${OUT}.index" ${files}
  OUTPUT_FILE "${OUT}" RESULT_VARIABLE failed)
file(REMOVE "${OUT}.index")
if(failed)
  message(FATAL_ERROR "The files could not be packed into ${OUT}")
endif()
