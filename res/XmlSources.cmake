# Skeleton, curve and font-metric XML readers.
target_sources(res PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/XmlRead.cpp
  ${CMAKE_CURRENT_LIST_DIR}/XmlSkeleton.cpp
  ${CMAKE_CURRENT_LIST_DIR}/XmlCurves.cpp
  ${CMAKE_CURRENT_LIST_DIR}/XmlFont.cpp
)
pkg_check_modules(TINYXML2 REQUIRED IMPORTED_TARGET tinyxml2)
target_link_libraries(res PUBLIC PkgConfig::TINYXML2)
