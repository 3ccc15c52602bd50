pv_bench(posimport_bench LINKS geodesy gpsmap store SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/posimport_bench.cpp)
