# The regex benchmark. Include from bench/CMakeLists.txt (the top level adds
# bench/ when VANE_BENCH is ON):
#   include(${CMAKE_CURRENT_SOURCE_DIR}/regex_bench.cmake)
find_package(benchmark REQUIRED)
add_executable(regex_bench ${CMAKE_CURRENT_LIST_DIR}/regex_bench.cpp)
target_link_libraries(regex_bench PRIVATE vane_regex benchmark::benchmark)
