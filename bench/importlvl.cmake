pv_bench(importlvl_bench LINKS leveling_build SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/importlvl_bench.cpp)
