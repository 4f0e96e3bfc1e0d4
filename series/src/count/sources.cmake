# The per-class prime count π(x; 18, a) (see src/count/residue_prime_count.hpp).
target_sources(series PRIVATE
  src/count/class_pi_window.cpp
  src/count/class_sieve.cpp
  src/count/count_share.cpp
  src/count/easy_leaves.cpp
  src/count/leaf_tables.cpp
  src/count/ordinary_leaves.cpp
  src/count/phi_wheel.cpp
  src/count/residue_prime_count.cpp
  src/count/share_messages.cpp
  src/count/sieved_leaves.cpp
  src/count/tuning.cpp
  src/count/two_prime_products.cpp
  src/count/window_leaves.cpp
)
# The counts read bit arrays by popcount: on x86-64 use the POPCNT instruction (every x86-64
# CPU since 2008, x86-64-v2) in place of libgcc's bit-twiddling call, which halves the time.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64|amd64")
  set_source_files_properties(
    src/count/sieved_leaves.cpp src/count/easy_leaves.cpp
    src/count/class_sieve.cpp src/count/leaf_tables.cpp src/count/class_pi_window.cpp
    src/count/window_leaves.cpp
    TARGET_DIRECTORY series PROPERTIES COMPILE_OPTIONS -mpopcnt)
endif()
