# Geodesy speed beside the references: GeographicLib (geodesics) and PROJ
# (state plane zones), on the same inputs in one run.
pkg_check_modules(GEODESY_BENCH_REFS REQUIRED IMPORTED_TARGET geographiclib proj)
pv_bench(geodesy_bench LINKS geodesy PkgConfig::GEODESY_BENCH_REFS
         SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/geodesy_bench.cpp)
target_compile_definitions(geodesy_bench PRIVATE PV_SOURCE_SUPPORT_DIR="${CMAKE_SOURCE_DIR}/support")
