pv_bench(chgtimezone_bench LINKS leveling_build SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/chgtimezone_bench.cpp)
