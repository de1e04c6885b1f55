# standin_import_library(<dll target> <def template>)
# Makes lib<dll target>.a with dlltool from the template, and the INTERFACE target
# <dll target>_import that links it, includes the DLL's folder and builds the DLL.
# The import library is ours rather than the linker's because a 32-bit caller
# refers to __stdcall symbols with their argument bytes (VyAcpiWrite@12): the
# template appends ${STANDIN_ARGS_<n>} to each name, and --kill-at keeps the
# name that the DLL exports plain.
if(WIN32 AND CMAKE_SIZEOF_VOID_P EQUAL 4)
  foreach(bytes 0 4 8 12 16 20)
    set(STANDIN_ARGS_${bytes} "@${bytes}")
  endforeach()
endif()
if(MINGW_TRIPLET)
  set(STANDIN_DLLTOOL ${MINGW_TRIPLET}-dlltool)
else()
  set(STANDIN_DLLTOOL ${CMAKE_DLLTOOL})
endif()
function(standin_import_library dll template)
  set(def ${CMAKE_CURRENT_BINARY_DIR}/${dll}_import.def)
  set(lib ${CMAKE_ARCHIVE_OUTPUT_DIRECTORY}/lib${dll}.a)
  configure_file(${template} ${def})
  add_custom_command(OUTPUT ${lib}
    COMMAND ${STANDIN_DLLTOOL} --kill-at --input-def ${def} --dllname ${dll}.dll --output-lib ${lib}
    DEPENDS ${def}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    VERBATIM)
  add_custom_target(${dll}_import_library ALL DEPENDS ${lib})
  add_library(${dll}_import INTERFACE)
  target_include_directories(${dll}_import INTERFACE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${dll}_import INTERFACE ${lib})
  # Whoever links the import library also gets the DLL built beside it.
  add_dependencies(${dll}_import ${dll}_import_library ${dll})
endfunction()
