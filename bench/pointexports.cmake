pv_bench(pointexports_bench LINKS gpsmap store SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/pointexports_bench.cpp)
