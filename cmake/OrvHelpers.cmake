# Every library compiles its sources eight to a unit: the Qt code the sources share is compiled once
# a unit instead of once a file, which makes the libraries' build several times shorter. A source whose
# file-local names clash with another's is listed in its folder as compiled alone.
option(ORV_UNITY_BUILD "Compile each library's sources in batches" ON)
function(orv_compiled_alone)
  set_source_files_properties(${ARGN} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

# One static library per source folder; every .cpp/.h below the folder is part of it. A folder
# split in two tiers names the files of one tier: FILES takes exactly those (names relative to the
# folder), EXCEPT takes every other file of the folder.
function(orv_library name)
  cmake_parse_arguments(A "" "" "FILES;EXCEPT;DEPS" ${ARGN})
  if(A_FILES)
    list(TRANSFORM A_FILES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ OUTPUT_VARIABLE srcs)
  else()
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
         ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
    list(FILTER srcs EXCLUDE REGEX ".*/CMakeFiles/.*")
    set(except)
    if(A_EXCEPT)
      list(TRANSFORM A_EXCEPT PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ OUTPUT_VARIABLE except)
      list(REMOVE_ITEM srcs ${except})
    endif()
  endif()
  set(cpp ${srcs})
  list(FILTER cpp INCLUDE REGEX "\\.(cpp|c)$")
  if(cpp)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${A_DEPS})
    orv_warnings(${name})
    if(ORV_UNITY_BUILD)
      set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    endif()
  else()
    # A tier of headers alone: nothing compiled, its files listed all the same.
    add_library(${name} INTERFACE ${srcs})
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${A_DEPS})
  endif()
  if(NOT A_FILES)
    # It takes every file of its folder but EXCEPT, a file added after configuring only at the next
    # build: until then tst_sourcerules names it rather than pass without it.
    set_target_properties(${name} PROPERTIES ORV_FOLDER ${CMAKE_CURRENT_SOURCE_DIR} ORV_FOLDER_EXCEPT "${except}")
  endif()
endfunction()

function(orv_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()

# Limits that catch a hang, not slowness: the suite runs under the sanitizers, on machines of two cores.
set(ORV_TEST_TIMEOUT 900 CACHE STRING "Per-test CTest timeout in seconds")

# A QtTest executable run headless. DB tests run once per backend.
function(orv_test name)
  cmake_parse_arguments(A "DB" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE orv_testsupport ${A_LIBS} Qt6::Test)
  orv_warnings(${name})
  set(env "QT_QPA_PLATFORM=offscreen;QTEST_FUNCTION_TIMEOUT=300000;LC_ALL=C.UTF-8;QT_QPA_OFFSCREEN_NO_GLX=1")
  if(A_DB)
    target_link_libraries(${name} PRIVATE orv_testdb)
    add_test(NAME ${name}_sqlite COMMAND ${name})
    set_tests_properties(${name}_sqlite PROPERTIES TIMEOUT ${ORV_TEST_TIMEOUT}
      ENVIRONMENT "${env};ORV_TEST_BACKEND=sqlite" LABELS "sqlite")
    add_test(NAME ${name}_pg COMMAND ${name})
    set_tests_properties(${name}_pg PROPERTIES TIMEOUT ${ORV_TEST_TIMEOUT}
      ENVIRONMENT "${env};ORV_TEST_BACKEND=pg" LABELS "pg" SKIP_RETURN_CODE 77)
  else()
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES TIMEOUT ${ORV_TEST_TIMEOUT}
      ENVIRONMENT "${env}" LABELS "plain")
  endif()
endfunction()

# Every tst_*.cpp in the calling folder becomes a test executable linking LIBS;
# files named tst_db_*.cpp run once on SQLite and once on PostgreSQL.
# Extra sources for one test: tst_name_*.cpp helpers are not picked up; list them in EXTRA_<name>.
function(orv_tests_here)
  cmake_parse_arguments(A "" "" "LIBS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" prefix "${rel}")
  foreach(t ${tests})
    get_filename_component(base ${t} NAME_WE)
    set(name "${prefix}_${base}")
    if(base MATCHES "^tst_db_")
      orv_test(${name} DB SOURCES ${t} ${EXTRA_${base}} LIBS ${A_LIBS})
    else()
      orv_test(${name} SOURCES ${t} ${EXTRA_${base}} LIBS ${A_LIBS})
    endif()
  endforeach()
endfunction()

# The targets `target` links, directly or through the libraries it links (aliases resolved).
function(orv_link_closure target out)
  set(seen)
  set(todo ${target})
  while(todo)
    list(POP_FRONT todo t)
    get_target_property(aliased ${t} ALIASED_TARGET)
    if(aliased)
      set(t ${aliased})
    endif()
    if(t IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${t})
    foreach(prop LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
      get_target_property(libs ${t} ${prop})
      if(NOT libs)
        continue()
      endif()
      foreach(lib IN LISTS libs)
        # "$<LINK_ONLY:x>" links x; other generator expressions name no target of ours.
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" lib "${lib}")
        if(TARGET "${lib}")
          list(APPEND todo "${lib}")
        endif()
      endforeach()
    endforeach()
  endwhile()
  list(REMOVE_ITEM seen ${target})
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# Configuring fails when `target` links (directly or through others) any of FORBIDDEN: the tiers
# are the build's rule, not a habit.
function(orv_forbid_links target)
  cmake_parse_arguments(A "" "WHY" "FORBIDDEN" ${ARGN})
  orv_link_closure(${target} linked)
  foreach(f IN LISTS A_FORBIDDEN)
    get_target_property(aliased ${f} ALIASED_TARGET)
    if(aliased)
      set(f ${aliased})
    endif()
    if(f IN_LIST linked)
      message(FATAL_ERROR "${target} links ${f}: ${A_WHY}")
    endif()
  endforeach()
endfunction()

# Builds a program of every object of `target` and nothing but what `target` itself links, whose Qt
# libraries must be among QT. Qt's include root reaches every module's headers from any source, and a
# static library is not linked until a program is, by then with the windows' libraries beside it: this
# link is where a call into a library the target does not link, a widget's say, fails the build.
function(orv_link_alone target)
  cmake_parse_arguments(A "" "" "QT" ${ARGN})
  orv_link_closure(${target} linked)
  foreach(lib IN LISTS linked)
    get_target_property(type ${lib} TYPE)
    if(lib MATCHES "^Qt6::" AND NOT type STREQUAL "INTERFACE_LIBRARY" AND NOT lib IN_LIST A_QT)
      message(FATAL_ERROR "${target} links ${lib}: of Qt it may link only ${A_QT}")
    endif()
  endforeach()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    return() # headers alone: nothing of its own to link; the users' checks link what they call
  endif()
  set(main ${CMAKE_BINARY_DIR}/orv_link_alone_main.cpp)
  file(CONFIGURE OUTPUT ${main} CONTENT "int main()\n{\n    return 0;\n}\n")
  add_executable(${target}_links_alone ${main})
  target_link_libraries(${target}_links_alone PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${target}>")
  set_target_properties(${target}_links_alone PROPERTIES AUTOMOC OFF)
endfunction()
