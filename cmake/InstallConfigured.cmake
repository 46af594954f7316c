# Run by cmake --install (install(SCRIPT)), once the prefix is known: strips
# the installed programs, and writes the files that name the installed
# paths. ZENDOR_SOURCE_DIR, ZENDOR_BINARY_DIR, ZENDOR_VERSION, ZENDOR_STRIP
# and the ZENDOR_*DIR folders (relative to the prefix) are set before it.

set(bin "${CMAKE_INSTALL_PREFIX}/${ZENDOR_BINDIR}")
get_filename_component(bin "${bin}" ABSOLUTE)

# The debug information stays in the build tree; the installed programs are
# a thirtieth of its size without it.
if(ZENDOR_STRIP)
  foreach(program zendor zendor-db)
    set(installed "$ENV{DESTDIR}${bin}/${program}")
    execute_process(COMMAND "${ZENDOR_STRIP}" "${installed}" RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "Stripping ${installed} failed")
    endif()
  endforeach()
endif()

# The menu entry names the program by its path, so that it shows also where
# the prefix's bin is not on PATH. Exec= quotes a path holding a character
# the entry's rules reserve, its ", `, $ and \ escaped; then both keys
# escape \ as every string of the entry does.
set(ZENDOR_DESKTOP_TRYEXEC "${bin}/zendor")
set(ZENDOR_DESKTOP_EXEC "${ZENDOR_DESKTOP_TRYEXEC}")
if(ZENDOR_DESKTOP_EXEC MATCHES "[^-A-Za-z0-9_./+,:@=]")
  string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" quoted "${ZENDOR_DESKTOP_EXEC}")
  set(ZENDOR_DESKTOP_EXEC "\"${quoted}\"")
endif()
string(REPLACE "%" "%%" ZENDOR_DESKTOP_EXEC "${ZENDOR_DESKTOP_EXEC}")
foreach(key ZENDOR_DESKTOP_EXEC ZENDOR_DESKTOP_TRYEXEC)
  string(REPLACE "\\" "\\\\" ${key} "${${key}}")
endforeach()

set(ZENDOR_DOCDIR "${CMAKE_INSTALL_PREFIX}/${ZENDOR_DOCDIR_RELATIVE}")
get_filename_component(ZENDOR_DOCDIR "${ZENDOR_DOCDIR}" ABSOLUTE)

# A folder of its own for each destination: installs may run side by side.
string(MD5 destination "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(written "${ZENDOR_BINARY_DIR}/installed/${destination}")
configure_file("${ZENDOR_SOURCE_DIR}/assets/zendor.desktop.in" "${written}/zendor.desktop" @ONLY)
configure_file("${ZENDOR_SOURCE_DIR}/assets/zendor-db.1.in" "${written}/zendor-db.1" @ONLY)
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${ZENDOR_DATADIR}/applications" TYPE FILE
  FILES "${written}/zendor.desktop")
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${ZENDOR_MANDIR}/man1" TYPE FILE
  FILES "${written}/zendor-db.1")
