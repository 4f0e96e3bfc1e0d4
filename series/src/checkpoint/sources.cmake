# The checkpoint file of count-only runs (see src/checkpoint/range_checkpoint.hpp).
target_sources(series PRIVATE
  src/checkpoint/checkpoint_text.cpp
  src/checkpoint/count_state_text.cpp
  src/checkpoint/range_checkpoint.cpp
  src/checkpoint/text_fields.cpp
)
if(WIN32)
  target_sources(series PRIVATE src/checkpoint/file_access_windows.cpp)
else()
  target_sources(series PRIVATE src/checkpoint/file_access.cpp)
endif()
# A checkpoint is resumed by the version of the program that wrote it only.
set_source_files_properties(src/checkpoint/range_checkpoint.cpp TARGET_DIRECTORY series
  PROPERTIES COMPILE_DEFINITIONS PRIMECHECK_VERSION="${PROJECT_VERSION}")
