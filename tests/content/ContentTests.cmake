# The game's content: data/ must be exactly what tools/content makes, and what it makes must hang
# together (files the game names exist, patches load and stop, routes fly clear to the gate).
pkg_check_modules(QV_CONTENT_TEST_XML REQUIRED IMPORTED_TARGET tinyxml2)
qv_test(content_tests content/ContentTest.cpp content/ContentDataTest.cpp content/RouteTest.cpp content/Md5Test.cpp
        ${PROJECT_SOURCE_DIR}/tools/content/Md5.cpp ${PROJECT_SOURCE_DIR}/tools/content/Mesh.cpp
        ${PROJECT_SOURCE_DIR}/tools/content/Common.cpp)
target_link_libraries(content_tests PRIVATE res gfx synth PkgConfig::QV_CONTENT_TEST_XML)
target_compile_definitions(content_tests PRIVATE QV_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                                 QV_CONTENT_TOOL="$<TARGET_FILE:qvcontent>")
add_dependencies(content_tests qvcontent)
