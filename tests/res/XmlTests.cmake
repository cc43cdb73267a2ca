# Tests of the XML readers, and of the font that tools/fontgen makes.
find_package(PNG REQUIRED)
qv_test(xml_tests res/XmlSkeletonTest.cpp res/XmlCurvesTest.cpp res/XmlFontTest.cpp res/XmlFontDataTest.cpp)
target_link_libraries(xml_tests PRIVATE res PNG::PNG)
target_compile_definitions(xml_tests PRIVATE QV_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                             QV_FONTGEN="$<TARGET_FILE:fontgen>")
add_dependencies(xml_tests fontgen)
