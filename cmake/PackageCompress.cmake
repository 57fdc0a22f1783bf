# Run by CPack on the package's staging tree before it is packed: compresses
# the manual pages as Debian wants them (gzip -9n: no name or time stamp, so
# that the same tree gives the same package).
file(GLOB_RECURSE pages "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/share/man/*.[1-9]")
foreach(page ${pages})
  execute_process(COMMAND gzip -9nf "${page}" COMMAND_ERROR_IS_FATAL ANY)
endforeach()
