# Checks the libraries each program is linked against (readelf -d, its
# NEEDED entries): zendor-db, a command-line tool, loads no widget library,
# while the window program, the yardstick of the check, does.
#   cmake -DREADELF=... -DTOOL=... -DWINDOWS=... -P CheckLinks.cmake
cmake_minimum_required(VERSION 3.25)

function(needed program out)
  execute_process(COMMAND ${READELF} -d ${program} OUTPUT_VARIABLE dynamic
    RESULT_VARIABLE result ERROR_VARIABLE error)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${READELF} -d ${program}: ${error}")
  endif()
  string(REGEX MATCHALL "\\(NEEDED\\)[^[]*\\[[^]]*\\]" entries "${dynamic}")
  set(libraries "")
  foreach(entry ${entries})
    string(REGEX REPLACE ".*\\[([^]]*)\\]" "\\1" library "${entry}")
    list(APPEND libraries ${library})
  endforeach()
  set(${out} ${libraries} PARENT_SCOPE)
endfunction()

set(widget_libraries Qt6Widgets Qt6PrintSupport)
set(failures "")

needed(${TOOL} tool)
foreach(library ${tool})
  foreach(widgets ${widget_libraries})
    if(library MATCHES "^lib${widgets}\\.so")
      string(APPEND failures "  ${TOOL} needs ${library}\n")
    endif()
  endforeach()
endforeach()
foreach(floor Qt6Core Qt6Gui)
  if(NOT tool MATCHES "lib${floor}\\.so")
    string(APPEND failures "  ${TOOL} does not need lib${floor} (${tool})\n")
  endif()
endforeach()

needed(${WINDOWS} windows)
foreach(widgets ${widget_libraries})
  if(NOT windows MATCHES "lib${widgets}\\.so")
    string(APPEND failures "  ${WINDOWS} does not need lib${widgets}: the check reads nothing\n")
  endif()
endforeach()

if(failures)
  message(FATAL_ERROR "Libraries across the floor:\n${failures}")
endif()
message(STATUS "zendor-db needs ${tool}")
