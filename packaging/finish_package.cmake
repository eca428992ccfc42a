# Run by CPack on the package's staging tree, after the install and before
# the package is made: the manual page and the changelog compressed as a
# Debian package carries them (gzip -9n: no name and no time stamp in
# them, so the same sources make the same package).
file(GLOB_RECURSE staged LIST_DIRECTORIES true "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
set(PROJECT_VERSION "${CPACK_PACKAGE_VERSION}")
function(compress file)
  execute_process(COMMAND gzip -9nf "${file}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip ${file} failed")
  endif()
endfunction()
foreach(path ${staged})
  if(path MATCHES "/share/man/man1/kinrow\\.1$")
    compress("${path}")
  elseif(IS_DIRECTORY "${path}" AND path MATCHES "/share/doc/kinrow$")
    configure_file("${CPACK_KINROW_SOURCE_DIR}/packaging/changelog.in" "${path}/changelog" @ONLY)
    compress("${path}/changelog")
  endif()
endforeach()
