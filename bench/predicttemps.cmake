pv_bench(predicttemps_bench LINKS leveling_translate SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/predicttemps_bench.cpp)
