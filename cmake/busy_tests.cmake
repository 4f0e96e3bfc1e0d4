# Run after a GoogleTest program is linked (cmake -P): expands the names of its tests that keep both
# cores busy against the program's own list, and writes the ctest file that marks them. Names are
# ctest's, in which * stands for any text (Suite.Test<*> marks the test for every type of a typed
# suite). A name that matches no test fails the build, so a renamed test cannot lose its mark
# unseen.
#
# Variables: PROGRAM (the test program), NAMES (the names, separated by ';'), OUTPUT (the file).
execute_process(COMMAND "${PROGRAM}" --gtest_list_tests OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --gtest_list_tests ended with ${status}")
endif()

# The list as GoogleTest prints it ("Suite.  # TypeParam = T" then "  Test  # GetParam() = v"),
# turned into ctest's names as gtest_discover_tests makes them: Suite.Test, Suite.Test<T> for a
# typed suite, Suite.Test/v for a parameterised test.
string(REPLACE "\n" ";" lines "${listing}")
set(tests "")
set(suite "")
set(type "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ ][^#]*)\\.( *# *TypeParam = (.*))?$")
    set(suite "${CMAKE_MATCH_1}")
    set(type "")
    if(CMAKE_MATCH_2)
      set(type "<${CMAKE_MATCH_3}>")
      string(REGEX REPLACE "/[0-9]+$" "" suite "${suite}")
    endif()
  elseif(line MATCHES "^  ([^ #]+)( *# *GetParam\\(\\) = (.*))?$")
    set(test "${CMAKE_MATCH_1}")
    if(CMAKE_MATCH_2)
      set(value "${CMAKE_MATCH_3}")
      string(REGEX REPLACE "/[0-9]+$" "/${value}" test "${test}")
    endif()
    list(APPEND tests "${suite}.${test}${type}")
  endif()
endforeach()

set(marked "")
foreach(name IN LISTS NAMES)
  string(REGEX REPLACE "([][.+?^$()|\\\\])" "\\\\\\1" pattern "${name}")
  string(REPLACE "*" ".*" pattern "${pattern}")
  set(found FALSE)
  foreach(test IN LISTS tests)
    if(test MATCHES "^${pattern}$")
      string(APPEND marked " [==[${test}]==]")
      set(found TRUE)
    endif()
  endforeach()
  if(NOT found)
    message(FATAL_ERROR "${PROGRAM} has no test ${name}: mark the test that replaced it")
  endif()
endforeach()
file(WRITE "${OUTPUT}" "set_tests_properties(${marked} PROPERTIES PROCESSORS 2)\n")
