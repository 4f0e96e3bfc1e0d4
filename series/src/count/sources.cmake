# The per-class prime count π(x; 18, a): the driver and its formula (src/count/), the tables the
# terms read (tables/), the plan of a count (plan/), its saved state (state/), the terms of the
# formula (terms/) and the sharing of a count between processes (team/). series/README.md maps
# each term to its file and its test.
target_sources(series PRIVATE
  src/count/residue_prime_count.cpp
  src/count/plan/count_costs.cpp
  src/count/plan/tuning.cpp
  src/count/tables/class_pi_window.cpp
  src/count/tables/class_sieve.cpp
  src/count/tables/leaf_tables.cpp
  src/count/tables/mu_lpf_table.cpp
  src/count/tables/phi_wheel.cpp
  src/count/team/count_slice.cpp
  src/count/team/team_messages.cpp
  src/count/terms/easy_leaves.cpp
  src/count/terms/ordinary_leaves.cpp
  src/count/terms/sieved_leaves.cpp
  src/count/terms/two_prime_products.cpp
  src/count/terms/window_leaves.cpp
)
# The counts read bit arrays by popcount: on x86-64 use the POPCNT instruction (every x86-64
# CPU since 2008, x86-64-v2) in place of libgcc's bit-twiddling call, which halves the time.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64|amd64")
  set_source_files_properties(
    src/count/terms/sieved_leaves.cpp src/count/terms/easy_leaves.cpp
    src/count/tables/class_sieve.cpp src/count/tables/leaf_tables.cpp
    src/count/tables/class_pi_window.cpp src/count/terms/window_leaves.cpp
    TARGET_DIRECTORY series PROPERTIES COMPILE_OPTIONS -mpopcnt)
endif()
