# Fails when the project's libraries (the th_* targets) link each other in a cycle.
#
#   cmake -DSOURCE_DIR=<source tree> -DWORK_DIR=<scratch folder> [-DGENERATOR=<generator>]
#         -P tools/check_library_cycles.cmake
#       configures the source tree in WORK_DIR with `cmake --graphviz` and checks the graph;
#   cmake -DDOT_FILE=<graph.dot> -P tools/check_library_cycles.cmake
#       checks a graph written before.
#
# A cycle is reported as the chain of libraries that closes it, for example
# "th_store -> th_riot -> th_store".

cmake_minimum_required(VERSION 3.25)

if(NOT DEFINED DOT_FILE)
  if(NOT DEFINED SOURCE_DIR OR NOT DEFINED WORK_DIR)
    message(FATAL_ERROR "give DOT_FILE, or SOURCE_DIR and WORK_DIR")
  endif()
  if(NOT DEFINED GENERATOR)
    set(GENERATOR Ninja)
  endif()
  file(MAKE_DIRECTORY ${WORK_DIR})
  # One graph of every target, without the per-target graphs cmake writes by default.
  file(WRITE ${WORK_DIR}/CMakeGraphVizOptions.cmake
       "set(GRAPHVIZ_GENERATE_PER_TARGET FALSE)\nset(GRAPHVIZ_GENERATE_DEPENDERS FALSE)\n")
  set(DOT_FILE ${WORK_DIR}/libraries.dot)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK_DIR} -G ${GENERATOR} --graphviz=${DOT_FILE}
    RESULT_VARIABLE configure_status OUTPUT_VARIABLE configure_output ERROR_VARIABLE configure_output)
  if(NOT configure_status EQUAL 0 OR NOT EXISTS ${DOT_FILE})
    message(FATAL_ERROR "configuring ${SOURCE_DIR} for its graph failed:\n${configure_output}")
  endif()
endif()

file(STRINGS ${DOT_FILE} lines)
set(libraries "")
foreach(line IN LISTS lines)
  if(line MATCHES "^[ \t]*\"(node[0-9]+)\" \\[ label = \"(th_[A-Za-z0-9_]+)\"")
    set(name_${CMAKE_MATCH_1} ${CMAKE_MATCH_2})
    list(APPEND libraries ${CMAKE_MATCH_2})
    set(links_${CMAKE_MATCH_2} "")
  endif()
endforeach()
if(NOT libraries)
  message(FATAL_ERROR "${DOT_FILE} names no th_* library")
endif()
foreach(line IN LISTS lines)
  if(line MATCHES "^[ \t]*\"(node[0-9]+)\" -> \"(node[0-9]+)\"")
    set(from ${name_${CMAKE_MATCH_1}})
    set(to ${name_${CMAKE_MATCH_2}})
    if(from AND to)
      list(APPEND links_${from} ${to})
    endif()
  endif()
endforeach()

# Takes away, round after round, every library whose links all point to libraries taken away
# already. What is left lies on a cycle or links to one.
set(left ${libraries})
while(TRUE)
  set(kept "")
  foreach(library IN LISTS left)
    foreach(target IN LISTS links_${library})
      if(target IN_LIST left)
        list(APPEND kept ${library})
        break()
      endif()
    endforeach()
  endforeach()
  list(LENGTH left before)
  list(LENGTH kept after)
  set(left ${kept})
  if(after EQUAL before OR after EQUAL 0)
    break()
  endif()
endwhile()

if(NOT left)
  list(LENGTH libraries count)
  message(STATUS "no cycle between the ${count} th_* libraries")
  return()
endif()

# Every library left links to another one left, so following such links from any of them comes
# back to a library already seen: the chain from its first visit is a cycle.
list(GET left 0 library)
set(path "")
while(NOT library IN_LIST path)
  list(APPEND path ${library})
  foreach(target IN LISTS links_${library})
    if(target IN_LIST left)
      set(library ${target})
      break()
    endif()
  endforeach()
endwhile()
list(FIND path ${library} start)
list(SUBLIST path ${start} -1 cycle)
list(APPEND cycle ${library})
list(JOIN cycle " -> " cycle_text)
list(JOIN left " " left_text)
message(FATAL_ERROR "the th_* libraries link in a cycle: ${cycle_text}\n"
                    "libraries on or above a cycle: ${left_text}")
