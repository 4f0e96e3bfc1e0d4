# The per-class prime count π(x; 18, a) (see src/count/residue_prime_count.hpp).
target_sources(series PRIVATE
  src/count/class_sieve.cpp
  src/count/leaf_tables.cpp
  src/count/ordinary_leaves.cpp
  src/count/phi_wheel.cpp
  src/count/residue_prime_count.cpp
  src/count/sieved_special_leaves.cpp
  src/count/table_special_leaves.cpp
  src/count/task_runner.cpp
  src/count/two_prime_products.cpp
)
