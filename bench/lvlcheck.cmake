pv_bench(lvlcheck_bench LINKS leveling_check SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/lvlcheck_bench.cpp)
