pv_bench(projectfile_bench LINKS store SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/projectfile_bench.cpp)
