pv_bench(ftp_bench LINKS platform SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/ftp_bench.cpp)
