# Run by CPack on the package's staging tree before it is packed: compresses
# the manual pages and the changelog as Debian keeps them (gzip -9n: no name
# or time stamp, so that the same tree gives the same package).
file(GLOB_RECURSE documents "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/share/man/*.[1-9]"
     "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/share/doc/*/changelog")
foreach(document ${documents})
  execute_process(COMMAND gzip -9nf "${document}" COMMAND_ERROR_IS_FATAL ANY)
endforeach()
