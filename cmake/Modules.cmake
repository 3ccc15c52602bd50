# Helpers that every folder uses to declare its targets.
#
#   pv_library(NAME [UI] [LINKS ...])
#     A static library from the .cpp/.h files of the calling folder (logic) or,
#     with UI, from its ui/ subfolder. Logic links Qt Core at most; UI links Widgets.
#   pv_gtest(NAME LINKS ... [SOURCES ...])  GoogleTest executable registered with CTest
#   pv_qtest(NAME LINKS ... [SOURCES ...])  Qt Test executable run on the offscreen platform

set(PV_TEST_ENV
  "QT_QPA_PLATFORM=offscreen"
  "QTEST_FUNCTION_TIMEOUT=60000"
  "PV_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
  "PV_FIXTURES=${CMAKE_SOURCE_DIR}/tests/fixtures"
  "PV_SUPPORT_DIR=${CMAKE_SOURCE_DIR}/support")

# One precompiled header for every window library and window test.
add_library(pv_pch_ui STATIC ${CMAKE_SOURCE_DIR}/cmake/pch_dummy.cpp)
target_link_libraries(pv_pch_ui PUBLIC Qt6::Widgets)
target_precompile_headers(pv_pch_ui PRIVATE <QtWidgets/QtWidgets>)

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
  endif()
endfunction()

function(pv_gtest name)
  cmake_parse_arguments(PV "" "" "LINKS;SOURCES" ${ARGN})
  if(NOT PV_SOURCES)
    file(GLOB PV_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  endif()
  add_executable(${name} ${PV_SOURCES})
  target_link_libraries(${name} PRIVATE ${PV_LINKS} pv_testsupport GTest::gtest GTest::gtest_main GTest::gmock)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${PV_TEST_ENV}" TIMEOUT 600)
endfunction()

function(pv_qtest name)
  cmake_parse_arguments(PV "" "" "LINKS;SOURCES" ${ARGN})
  add_executable(${name} ${PV_SOURCES})
  target_link_libraries(${name} PRIVATE ${PV_LINKS} pv_testsupport Qt6::Test Qt6::Widgets)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${PV_TEST_ENV}" TIMEOUT 600)
endfunction()

# pv_tests(PREFIX LINKS ... [UI_LINKS ...])
#   In a tests/<folder>/ CMakeLists: every *_test.cpp of the folder goes into one
#   GoogleTest program <PREFIX>_tests; every *_qtest.cpp becomes its own Qt Test
#   program <PREFIX>_<file stem> linked with UI_LINKS (and LINKS).
function(pv_tests prefix)
  cmake_parse_arguments(PV "" "" "LINKS;UI_LINKS" ${ARGN})
  file(GLOB gsrcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  if(gsrcs)
    pv_gtest(${prefix}_tests LINKS ${PV_LINKS} SOURCES ${gsrcs})
  endif()
  file(GLOB qsrcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_qtest.cpp)
  foreach(q IN LISTS qsrcs)
    get_filename_component(stem ${q} NAME_WE)
    string(REGEX REPLACE "_qtest$" "" stem ${stem})
    pv_qtest(${prefix}_${stem} LINKS ${PV_UI_LINKS} ${PV_LINKS} SOURCES ${q})
  endforeach()
endfunction()

# pv_bench(NAME LINKS ... SOURCES ...): a benchmark program (not run by ctest).
function(pv_bench name)
  cmake_parse_arguments(PV "" "" "LINKS;SOURCES" ${ARGN})
  add_executable(${name} ${PV_SOURCES})
  target_link_libraries(${name} PRIVATE ${PV_LINKS} pv_testsupport)
  if(TARGET benchmark::benchmark)
    target_link_libraries(${name} PRIVATE benchmark::benchmark)
  endif()
endfunction()
