# Helpers that every folder uses to declare its targets.
#
#   pv_library(NAME [UI] [LINKS ...])
#     A static library from the .cpp/.h files of the calling folder (logic) or,
#     with UI, from its ui/ subfolder. Logic links Qt Core at most; UI links Widgets.
#   pv_gtest(NAME LINKS ... [SOURCES ...])  GoogleTest executable registered with CTest
#   pv_qtest(NAME LINKS ... [SOURCES ...])  Qt Test executable run on the offscreen platform

# A test function that hangs on an unanswered window fails after three
# minutes; the kill walks fork a child per file call and take close to a
# minute on a loaded two-core machine, so the limit leaves them room.
set(PV_TEST_ENV
  "QT_QPA_PLATFORM=offscreen"
  "QTEST_FUNCTION_TIMEOUT=180000"
  "PV_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
  "PV_FIXTURES=${CMAKE_SOURCE_DIR}/tests/fixtures"
  "PV_SUPPORT_DIR=${CMAKE_SOURCE_DIR}/support")
# A test whose output tells a write audit violation fails (tests/support/testenv.cpp).
set(PV_TEST_FAIL_TEXT "WRITE AUDIT VIOLATION")

# Build speed: three shared precompiled headers, each built once and reused by
# every target of its kind (logic libraries; window libraries and Qt Test
# programs; GoogleTest programs); GoogleTest programs are unity builds.
# A reusing target must compile with the same options as the header's owner,
# so the owners link the same Qt modules as their users. (QtTest stays out: it
# reads the per-program QT_TESTCASE_BUILDDIR.)
set(PV_PCH_STD <algorithm> <array> <cstdint> <cstring> <filesystem> <functional>
    <map> <memory> <optional> <string> <string_view> <vector>)
set(PV_PCH_CORE ${PV_PCH_STD} <QtCore/QByteArray> <QtCore/QDir> <QtCore/QFile>
    <QtCore/QFileInfo> <QtCore/QSettings> <QtCore/QString> <QtCore/QStringList>)

add_library(pv_pch_core STATIC ${CMAKE_SOURCE_DIR}/cmake/pch_dummy.cpp)
target_link_libraries(pv_pch_core PUBLIC Qt6::Core)
# Logic code is plain C++: Qt's "slots", "signals" and "emit" macros stay out of
# it, so a variable may be named slots.
target_compile_definitions(pv_pch_core PRIVATE QT_NO_KEYWORDS)
target_precompile_headers(pv_pch_core PRIVATE ${PV_PCH_CORE})
set_target_properties(pv_pch_core PROPERTIES AUTOMOC OFF)

add_library(pv_pch_ui STATIC ${CMAKE_SOURCE_DIR}/cmake/pch_dummy.cpp)
target_link_libraries(pv_pch_ui PUBLIC Qt6::Widgets Qt6::PrintSupport)
target_precompile_headers(pv_pch_ui PRIVATE ${PV_PCH_STD} <QtWidgets/QtWidgets>)
set_target_properties(pv_pch_ui PROPERTIES AUTOMOC OFF)

add_library(pv_pch_gtest STATIC ${CMAKE_SOURCE_DIR}/cmake/pch_dummy.cpp)
target_link_libraries(pv_pch_gtest PUBLIC Qt6::Core GTest::gtest GTest::gmock)
target_compile_definitions(pv_pch_gtest PRIVATE QT_NO_KEYWORDS)
target_precompile_headers(pv_pch_gtest PRIVATE ${PV_PCH_CORE} <gtest/gtest.h> <gmock/gmock.h>)
set_target_properties(pv_pch_gtest PROPERTIES AUTOMOC OFF)

# Build speed: the meta-object compiler runs only on targets that have a class
# it must see (Q_OBJECT, Q_GADGET or Q_NAMESPACE in one of their sources).
function(pv_automoc_if_needed target)
  set(needed OFF)
  foreach(src IN LISTS ARGN)
    if(EXISTS ${src})
      file(STRINGS ${src} hits REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE" LIMIT_COUNT 1)
      if(hits)
        set(needed ON)
        break()
      endif()
    endif()
  endforeach()
  set_target_properties(${target} PROPERTIES AUTOMOC ${needed})
endfunction()

function(pv_library name)
  cmake_parse_arguments(PV "UI" "" "LINKS" ${ARGN})
  if(PV_UI)
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.h)
  else()
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  endif()
  if(NOT srcs)
    set(srcs ${CMAKE_SOURCE_DIR}/cmake/pch_dummy.cpp)
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  if(PV_UI)
    target_link_libraries(${name} PUBLIC Qt6::Widgets Qt6::PrintSupport ${PV_LINKS})
    target_precompile_headers(${name} REUSE_FROM pv_pch_ui)
  else()
    target_link_libraries(${name} PUBLIC Qt6::Core ${PV_LINKS})
    target_compile_definitions(${name} PRIVATE QT_NO_KEYWORDS)
    target_precompile_headers(${name} REUSE_FROM pv_pch_core)
  endif()
  pv_automoc_if_needed(${name} ${srcs})
endfunction()

function(pv_gtest name)
  cmake_parse_arguments(PV "" "" "LINKS;SOURCES" ${ARGN})
  if(NOT PV_SOURCES)
    file(GLOB PV_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  endif()
  add_executable(${name} ${PV_SOURCES})
  target_link_libraries(${name} PRIVATE ${PV_LINKS} pv_testsupport GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE QT_NO_KEYWORDS)
  target_precompile_headers(${name} REUSE_FROM pv_pch_gtest)
  # Unity build: the test files of a folder compile a few at a time into one
  # unit. File-local helpers therefore need names unique within their folder
  # (or an anonymous namespace named after the file's subject).
  set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 6)
  # The write audit names a violating writer by its function's symbol.
  set_target_properties(${name} PROPERTIES ENABLE_EXPORTS ON)
  pv_automoc_if_needed(${name} ${PV_SOURCES})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${PV_TEST_ENV}" TIMEOUT 600
                                  FAIL_REGULAR_EXPRESSION "${PV_TEST_FAIL_TEXT}")
endfunction()

function(pv_qtest name)
  cmake_parse_arguments(PV "" "" "LINKS;SOURCES" ${ARGN})
  add_executable(${name} ${PV_SOURCES})
  target_link_libraries(${name} PRIVATE ${PV_LINKS} pv_testsupport Qt6::Test Qt6::Widgets)
  target_precompile_headers(${name} REUSE_FROM pv_pch_ui)
  set_target_properties(${name} PROPERTIES ENABLE_EXPORTS ON)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${PV_TEST_ENV}" TIMEOUT 600
                                  FAIL_REGULAR_EXPRESSION "${PV_TEST_FAIL_TEXT}")
endfunction()

# pv_wmtest(NAME SIZES <WxH>... LINKS ... SOURCES ...)
#   A Qt Test program (with its own QTEST_MAIN) run on an X display of its own
#   under a real window manager (tests/support/underwm.sh starts Xvfb and twm),
#   once per screen size, as CTest's NAME_<WxH>: for the faults of showing,
#   placing and stacking windows that only a window manager brings out.
#   Skipped when Xvfb or twm is not installed.
function(pv_wmtest name)
  cmake_parse_arguments(PV "" "" "SIZES;LINKS;SOURCES" ${ARGN})
  add_executable(${name} ${PV_SOURCES})
  target_link_libraries(${name} PRIVATE ${PV_LINKS} pv_testsupport Qt6::Test Qt6::Widgets)
  target_precompile_headers(${name} REUSE_FROM pv_pch_ui)
  if(TARGET PkgConfig::XCB)
    target_link_libraries(${name} PRIVATE PkgConfig::XCB)
    target_compile_definitions(${name} PRIVATE PV_HAVE_XCB)
  endif()
  set(env ${PV_TEST_ENV})
  list(REMOVE_ITEM env "QT_QPA_PLATFORM=offscreen")
  foreach(size IN LISTS PV_SIZES)
    add_test(NAME ${name}_${size}
             COMMAND ${CMAKE_SOURCE_DIR}/tests/support/underwm.sh ${size} $<TARGET_FILE:${name}>)
    set_tests_properties(${name}_${size} PROPERTIES ENVIRONMENT "${env}" SKIP_RETURN_CODE 77 TIMEOUT 600
                                  FAIL_REGULAR_EXPRESSION "${PV_TEST_FAIL_TEXT}")
  endforeach()
endfunction()

# pv_tests(PREFIX LINKS ... [UI_LINKS ...])
#   In a tests/<folder>/ CMakeLists: every *_test.cpp of the folder goes into one
#   GoogleTest program <PREFIX>_tests; every *_qtest.cpp that ends in
#   PV_QTEST_MAIN goes into one Qt Test program <PREFIX>_qtests linked with
#   UI_LINKS (and LINKS), run by CTest as <PREFIX>_<file stem> (see
#   tests/support/qtestmain.h); a *_qtest.cpp with a main() of its own becomes
#   its own program <PREFIX>_<file stem>.
function(pv_tests prefix)
  cmake_parse_arguments(PV "" "" "LINKS;UI_LINKS" ${ARGN})
  file(GLOB gsrcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  if(gsrcs)
    pv_gtest(${prefix}_tests LINKS ${PV_LINKS} SOURCES ${gsrcs})
  endif()
  file(GLOB qsrcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_qtest.cpp)
  set(merged "")
  foreach(q IN LISTS qsrcs)
    get_filename_component(stem ${q} NAME_WE)
    string(REGEX REPLACE "_qtest$" "" stem ${stem})
    file(STRINGS ${q} registers REGEX "^PV_QTEST_MAIN\\(" LIMIT_COUNT 1)
    if(registers)
      list(APPEND merged ${stem})
    else()
      # A window test with its own main() stays a program of its own.
      pv_qtest(${prefix}_${stem} LINKS ${PV_UI_LINKS} ${PV_LINKS} SOURCES ${q})
    endif()
  endforeach()
  if(merged)
    # The folder's other window tests share one program, linked once; CTest
    # still runs each file's class in a process of its own.
    set(msrcs "")
    foreach(stem IN LISTS merged)
      list(APPEND msrcs ${CMAKE_CURRENT_SOURCE_DIR}/${stem}_qtest.cpp)
    endforeach()
    set(program ${prefix}_qtests)
    add_executable(${program} ${msrcs} ${CMAKE_SOURCE_DIR}/tests/support/qtestmain.cpp)
    target_link_libraries(${program} PRIVATE ${PV_UI_LINKS} ${PV_LINKS} pv_testsupport Qt6::Test Qt6::Widgets)
    target_precompile_headers(${program} REUSE_FROM pv_pch_ui)
    set_target_properties(${program} PROPERTIES ENABLE_EXPORTS ON)
    foreach(stem IN LISTS merged)
      add_test(NAME ${prefix}_${stem} COMMAND ${program} ${stem})
      set_tests_properties(${prefix}_${stem} PROPERTIES ENVIRONMENT "${PV_TEST_ENV}" TIMEOUT 600
                                  FAIL_REGULAR_EXPRESSION "${PV_TEST_FAIL_TEXT}")
    endforeach()
  endif()
endfunction()

# pv_bench(NAME LINKS ... SOURCES ...): a benchmark program (not run by ctest).
function(pv_bench name)
  cmake_parse_arguments(PV "" "" "LINKS;SOURCES" ${ARGN})
  add_executable(${name} ${PV_SOURCES} ${CMAKE_SOURCE_DIR}/bench/timedasrun.cpp)
  target_link_libraries(${name} PRIVATE ${PV_LINKS} pv_testsupport)
  pv_automoc_if_needed(${name} ${PV_SOURCES})
  if(TARGET benchmark::benchmark)
    target_link_libraries(${name} PRIVATE benchmark::benchmark)
  endif()
endfunction()

# pv_fuzz(NAME LINKS ... SOURCES ... SEEDS ...)
#   A reader's fuzz entry point (LLVMFuzzerTestOneInput in SOURCES) as a
#   program of its own, run by the mutation loop of tests/support/fuzzmain.cpp.
#   CTest runs it briefly over its SEEDS (files or folders under
#   tests/fixtures; a few hundred inputs); long runs
#   are made by hand, best in a sanitizer build (see README).
function(pv_fuzz name)
  cmake_parse_arguments(PV "" "" "LINKS;SOURCES;SEEDS" ${ARGN})
  add_executable(${name} ${PV_SOURCES} ${CMAKE_SOURCE_DIR}/tests/support/fuzzmain.cpp)
  target_link_libraries(${name} PRIVATE ${PV_LINKS} pv_testsupport)
  target_compile_definitions(${name} PRIVATE QT_NO_KEYWORDS)
  set_target_properties(${name} PROPERTIES AUTOMOC OFF)
  list(TRANSFORM PV_SEEDS PREPEND ${CMAKE_SOURCE_DIR}/tests/fixtures/)
  add_test(NAME ${name} COMMAND ${name} -runs=200 ${PV_SEEDS})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${PV_TEST_ENV}" TIMEOUT 600
                                  FAIL_REGULAR_EXPRESSION "${PV_TEST_FAIL_TEXT}")
endfunction()
