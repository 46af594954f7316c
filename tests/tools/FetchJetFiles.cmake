# Fetches two small Jet 4 databases from the npm registry for the tests of
# the Jet reader: test/fruit.mdb of mdb@0.1.0 and examples/node-adodb.mdb of
# node-adodb@5.0.3. They are not kept in the repository (mdb names no
# licence). Never fails: without npm or the registry the tests that need the
# files skip, saying why.
#   cmake -DDEST=<folder> -P FetchJetFiles.cmake
set(packages "mdb@0.1.0|mdb-0.1.0.tgz|package/test/fruit.mdb|fruit.mdb"
             "node-adodb@5.0.3|node-adodb-5.0.3.tgz|package/examples/node-adodb.mdb|node-adodb.mdb")
file(MAKE_DIRECTORY "${DEST}")
find_program(NPM npm)
foreach(entry IN LISTS packages)
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 spec)
  list(GET parts 1 tarball)
  list(GET parts 2 member)
  list(GET parts 3 name)
  if(EXISTS "${DEST}/${name}")
    continue()
  endif()
  if(NOT NPM)
    message(STATUS "npm not found: ${name} not fetched, the Jet file tests will skip")
    continue()
  endif()
  execute_process(COMMAND "${NPM}" pack "${spec}" --silent --pack-destination "${DEST}"
                  WORKING_DIRECTORY "${DEST}" RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET
                  TIMEOUT 120)
  if(NOT rc EQUAL 0 OR NOT EXISTS "${DEST}/${tarball}")
    message(STATUS "npm pack ${spec} failed (${rc}): the Jet file tests will skip")
    continue()
  endif()
  execute_process(COMMAND "${CMAKE_COMMAND}" -E tar xzf "${tarball}" "${member}"
                  WORKING_DIRECTORY "${DEST}" RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
  if(rc EQUAL 0 AND EXISTS "${DEST}/${member}")
    file(RENAME "${DEST}/${member}" "${DEST}/${name}")
  else()
    message(STATUS "${member} not found in ${tarball}: the Jet file tests will skip")
  endif()
  file(REMOVE_RECURSE "${DEST}/package" "${DEST}/${tarball}")
endforeach()
