# Run by CPack (CPACK_PRE_BUILD_SCRIPTS) once the package's files are installed in its staging
# directory, before the .deb is made from them: strips every ELF file there as Debian's own package
# builds do, dropping the symbols and the .comment and .note sections, which only name the compiler.
# CPACK_QV_STRIP is the strip program of the build (set in dist/CMakeLists.txt).
if(NOT CPACK_QV_STRIP)
  message(FATAL_ERROR "StripPrograms.cmake: no strip program (CPACK_QV_STRIP)")
endif()
set(stage "${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
if(NOT IS_DIRECTORY "${stage}")
  message(FATAL_ERROR "StripPrograms.cmake: no staging directory '${stage}'")
endif()
file(GLOB_RECURSE files LIST_DIRECTORIES false "${stage}/*")
set(stripped 0)
foreach(f IN LISTS files)
  if(IS_SYMLINK "${f}")
    continue()
  endif()
  file(READ "${f}" magic LIMIT 4 HEX)
  if(NOT magic STREQUAL "7f454c46") # "\177ELF"
    continue()
  endif()
  execute_process(COMMAND "${CPACK_QV_STRIP}" --remove-section=.comment --remove-section=.note "${f}"
                  RESULT_VARIABLE status ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "StripPrograms.cmake: ${CPACK_QV_STRIP} ${f} failed: ${err}")
  endif()
  math(EXPR stripped "${stripped} + 1")
endforeach()
if(stripped EQUAL 0)
  message(FATAL_ERROR "StripPrograms.cmake: no program found under ${stage}")
endif()
