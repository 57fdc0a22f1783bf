# The sanitizer build: cmake -S . -B build/asan -DQUILLET_SANITIZE=ON
# Every target of the project, window and tests included, is built with
# QUILLET_SANITIZER_FLAGS, and every program gets the sanitizers' default
# options (SanitizerOptions.cpp: leak reports of third-party libraries
# suppressed, UBSan stack traces).
#
# With QUILLET_FUZZ_DIR set to a built fuzz tree (fuzz/CMakeLists.txt), the
# tree's CTest also runs each fuzz target for QUILLET_FUZZ_SECONDS on its
# starting corpus (fuzz/corpus/<target>).
option(QUILLET_SANITIZE "Build everything with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
set(QUILLET_FUZZ_DIR "" CACHE PATH "A built fuzz tree whose targets CTest runs briefly")
set(QUILLET_FUZZ_SECONDS 30 CACHE STRING "Seconds of each fuzz target's short run")

if(QUILLET_SANITIZE)
  include(${CMAKE_CURRENT_LIST_DIR}/QuilletSanitize.cmake)
  add_compile_options(${QUILLET_SANITIZER_FLAGS})
  add_link_options(${QUILLET_SANITIZER_FLAGS})
  add_library(quillet_sanitizer_options OBJECT ${CMAKE_CURRENT_LIST_DIR}/SanitizerOptions.cpp)
  link_libraries(quillet_sanitizer_options)
endif()

if(QUILLET_FUZZ_DIR)
  foreach(name StrToDateFuzz StrToFloatFuzz CalculateFuzz MeasuresFuzz ScheduleFileFuzz)
    # New inputs go to a scratch corpus in this tree; the repository's
    # starting corpus is only read.
    set(work ${CMAKE_BINARY_DIR}/fuzz-runs/${name})
    file(MAKE_DIRECTORY ${work}/corpus)
    add_test(NAME fuzz.${name}
             COMMAND ${QUILLET_FUZZ_DIR}/${name} -max_total_time=${QUILLET_FUZZ_SECONDS}
                     -timeout=20 -rss_limit_mb=2560 -print_final_stats=1
                     -artifact_prefix=${work}/ ${work}/corpus
                     ${CMAKE_SOURCE_DIR}/fuzz/corpus/${name}
             WORKING_DIRECTORY ${work})
    set_tests_properties(fuzz.${name} PROPERTIES LABELS fuzz
                         TIMEOUT 600)
  endforeach()
endif()
