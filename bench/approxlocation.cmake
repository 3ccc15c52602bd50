pv_bench(approxlocation_bench LINKS desctext geodesy SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/approxlocation_bench.cpp)
target_compile_definitions(approxlocation_bench PRIVATE PV_SOURCE_SUPPORT_DIR="${CMAKE_SOURCE_DIR}/support")
