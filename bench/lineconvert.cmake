pv_bench(lineconvert_bench LINKS dfilecheck store SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/lineconvert_bench.cpp)
