# Turns the fee-table files of one folder into constant arrays for the builders.
#   cmake -DDATA=<folder> -DINC=<rows.inc> -P table-rows.cmake
# Every file <table>[/<collection>].csv below DATA holds the header "Spalte0,...,Spalte6"
# and then one row per line, seven plain numbers each (digits, "." before decimals). It
# becomes the array rows::<table>[_<collection>] ("-" and "." read "_"), one {Spalte0, ...,
# Spalte6} per row in the order of the file:
#   data/p16/2002.csv     -> rows::p16_2002
#   data/anlage-1.5.8.csv -> rows::anlage_1_5_8
# Anything else in a file stops the build: no value is guessed or changed.
cmake_minimum_required(VERSION 3.25)

if(NOT DEFINED DATA OR NOT DEFINED INC)
  message(FATAL_ERROR "table-rows.cmake: pass -DDATA=<folder> and -DINC=<file>")
endif()

set(header "Spalte0,Spalte1,Spalte2,Spalte3,Spalte4,Spalte5,Spalte6")
set(number "^[0-9]+(\\.[0-9]+)?$")

file(GLOB_RECURSE csvs RELATIVE "${DATA}" "${DATA}/*.csv")
list(SORT csvs)
if(NOT csvs)
  message(FATAL_ERROR "${DATA}: no table files")
endif()

get_filename_component(folder "${DATA}" DIRECTORY)
get_filename_component(folder "${folder}" NAME)
set(out "// Generated from the files in ${folder}/data; do not edit.\nnamespace rows {\n")
foreach(csv IN LISTS csvs)
  string(REGEX REPLACE "\\.csv$" "" name "${csv}")
  string(REGEX REPLACE "[/.-]" "_" name "${name}")
  string(APPEND out "\n// ${csv}\nconstexpr double ${name}[][7] = {\n")

  file(STRINGS "${DATA}/${csv}" lines)
  set(count 0)
  set(seen_header FALSE)
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    if(line STREQUAL "")
      continue()
    endif()
    if(NOT seen_header)
      if(NOT line STREQUAL header)
        message(FATAL_ERROR "${DATA}/${csv}: the first line must be \"${header}\", not \"${line}\"")
      endif()
      set(seen_header TRUE)
      continue()
    endif()
    string(REPLACE "," ";" cells "${line}")
    list(LENGTH cells n)
    if(NOT n EQUAL 7)
      message(FATAL_ERROR "${DATA}/${csv}: not a row of seven values: \"${line}\"")
    endif()
    foreach(cell IN LISTS cells)
      if(NOT cell MATCHES "${number}")
        message(FATAL_ERROR "${DATA}/${csv}: not a plain number: \"${cell}\" in \"${line}\"")
      endif()
    endforeach()
    string(REPLACE "," ", " row "${line}")
    string(APPEND out "    {${row}},\n")
    math(EXPR count "${count} + 1")
  endforeach()
  if(count EQUAL 0)
    message(FATAL_ERROR "${DATA}/${csv}: no rows")
  endif()
  string(APPEND out "};\n")
endforeach()
string(APPEND out "\n}  // namespace rows\n")

# Write only when the text changes, so that unchanged tables compile nothing anew.
file(WRITE "${INC}.new" "${out}")
file(COPY_FILE "${INC}.new" "${INC}" ONLY_IF_DIFFERENT)
file(REMOVE "${INC}.new")
