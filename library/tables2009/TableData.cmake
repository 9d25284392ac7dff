# fenu_table_data(<target>): turns the files under data/ of the calling folder into the
# generated header <build folder>/generated/<folder>/rows.inc (see table-rows.cmake), made
# before fenu_model is compiled; the folder's builders include it as "<folder>/rows.inc".
set(FENU_TABLE_ROWS_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/table-rows.cmake")

function(fenu_table_data target)
  get_filename_component(folder "${CMAKE_CURRENT_SOURCE_DIR}" NAME)
  set(data "${CMAKE_CURRENT_SOURCE_DIR}/data")
  file(GLOB_RECURSE csvs CONFIGURE_DEPENDS "${data}/*.csv")
  set(root "${CMAKE_CURRENT_BINARY_DIR}/generated")
  set(inc "${root}/${folder}/rows.inc")
  file(MAKE_DIRECTORY "${root}/${folder}")
  add_custom_command(
    OUTPUT "${inc}"
    COMMAND "${CMAKE_COMMAND}" "-DDATA=${data}" "-DINC=${inc}" -P "${FENU_TABLE_ROWS_SCRIPT}"
    DEPENDS ${csvs} "${FENU_TABLE_ROWS_SCRIPT}"
    COMMENT "Fee table rows of ${folder}"
    VERBATIM)
  add_custom_target(${target} DEPENDS "${inc}")
  add_dependencies(fenu_model ${target})
  # The generated rows, and the library folder for "tables2009/builder.h".
  target_include_directories(fenu_model PRIVATE "${root}" "${CMAKE_CURRENT_SOURCE_DIR}/..")
endfunction()
