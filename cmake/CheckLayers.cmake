# Checks every include of the program's folders against the layers, as a
# complement to the per-target include roots: it also catches what those
# cannot, a Qt header named by module (<QtWidgets/QWidget>), a system header
# (sqlite3.h) and a path that climbs out of its folder ("../data/X.h").
#   cmake -DSOURCE_DIR=... -DQT_HEADERS=... -P CheckLayers.cmake
#
# The engines are reached in one place: an engine's own header (SQLite's,
# libpq's) only in its store's folder inside data/, Qt SQL's nowhere, and
# data/'s private folders (the engine seam, the stores) only from inside
# data/. Inside data/, a store is reached through the seam: a store's own
# headers only in its folder and in the seam's one entry, which picks the
# store, so neither the rest of data/ nor another store names one.
# Outside data/, only the files named below reach an engine themselves.
cmake_minimum_required(VERSION 3.25)

# folder: the project folders and the Qt modules its files may include.
# data and app are the floor, free of widgets: what zendor-db runs on. app
# stands on data: the ledger's procedures and the receipts' statements are
# shared by the windows and zendor-db.
set(allow_data data QtCore)
set(allow_app app data QtCore QtGui)
set(allow_ui ui app QtCore QtGui QtWidgets QtPrintSupport)
set(allow_shell shell app data ui QtCore QtGui QtWidgets)
set(allow_forms forms shell app data ui QtCore QtGui QtWidgets)
# zendor-db's own files stand on the floor alone; zendor-screenshots, which
# shows the windows, is the one program in tools/ above it.
set(allow_tools tools data app QtCore QtGui)
set(window_programs tools/screenshots.cpp)
set(project_folders data app ui shell forms main tools tests bench)
set(layers data app ui shell forms tools)

# Each engine header and the one folder of data/ that may include it (none
# for Qt SQL).
set(store_of_sqlite3 data/sqlite)
set(store_of_libpq data/postgres)
set(store_of_QtSql "")
set(store_folders data/sqlite data/postgres)
set(store_entry data/engine/Stores.cpp)
# Files outside data/ that reach an engine on purpose: the benchmark's
# yardsticks, which measure the engine alone, the tests' other programs on a
# file (one in-process, one writing from a process of its own) and the
# tests' own sessions on the test cluster.
set(engine_exceptions
  bench/Bench.cpp bench/EditorFigures.cpp bench/WindowFigures.cpp bench/LedgerFigures.cpp
  bench/ReceiptFigures.cpp bench/ProductionFigures.cpp bench/ProductionRunFigures.cpp
  bench/ServerFigures.cpp
  tests/support/OtherProgram.cpp tests/support/PgServer.cpp tests/tools/Inserter.cpp)

set(failures "")
foreach(folder ${project_folders})
  file(GLOB_RECURSE files ${SOURCE_DIR}/${folder}/*.cpp ${SOURCE_DIR}/${folder}/*.h)
  foreach(f ${files})
    file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include")
    file(RELATIVE_PATH rel ${SOURCE_DIR} ${f})
    get_filename_component(dir ${rel} DIRECTORY)
    foreach(line ${lines})
      set(what "")
      set(engine "")
      if(line MATCHES "include[ \t]*\"([^\"]*)\"")
        set(name ${CMAKE_MATCH_1})
        if(name MATCHES "\\.\\.")
          set(what "..")
        elseif(name MATCHES "^data/[^/]+/" AND NOT folder STREQUAL "data")
          set(what "data's private headers")
        elseif(name MATCHES "^(data/[^/]+)/")
          set(store ${CMAKE_MATCH_1})
          if(store IN_LIST store_folders AND NOT dir STREQUAL store AND NOT rel STREQUAL store_entry)
            set(what "a store's header beside the seam")
          endif()
        elseif(name MATCHES "^([^/]+)/")
          if(CMAKE_MATCH_1 IN_LIST project_folders)
            set(what ${CMAKE_MATCH_1})
          endif()
        endif()
      elseif(line MATCHES "include[ \t]*<([^>]*)>")
        set(name ${CMAKE_MATCH_1})
        if(name STREQUAL "sqlite3.h")
          set(engine sqlite3)
        elseif(name MATCHES "libpq-fe\\.h$")
          set(engine libpq)
        elseif(name MATCHES "^(Qt[A-Za-z]+)/")
          set(what ${CMAKE_MATCH_1})
        elseif(name MATCHES "^Q")
          file(GLOB owners RELATIVE ${QT_HEADERS} ${QT_HEADERS}/Qt*/${name})
          if(owners)
            list(GET owners 0 owner)
            string(REGEX REPLACE "/.*" "" what ${owner})
          endif()
        endif()
        if(what STREQUAL "QtSql")
          set(engine QtSql)
          set(what "")
        endif()
      endif()
      if(engine)
        if(NOT dir STREQUAL store_of_${engine} AND NOT rel IN_LIST engine_exceptions)
          string(APPEND failures "  ${rel}: ${line} (an engine's own header)\n")
        endif()
      elseif(what STREQUAL ".." OR what STREQUAL "data's private headers" OR
             what STREQUAL "a store's header beside the seam")
        string(APPEND failures "  ${rel}: ${line} (${what})\n")
      elseif(what AND folder IN_LIST layers AND NOT what IN_LIST allow_${folder}
             AND NOT rel IN_LIST window_programs)
        string(APPEND failures "  ${rel}: ${line}\n")
      endif()
    endforeach()
  endforeach()
endforeach()

if(failures)
  message(FATAL_ERROR "Includes across the layers:\n${failures}")
endif()
message(STATUS "Every include keeps to its layer.")
