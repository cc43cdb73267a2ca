# qvcheck as a program: the repository's data passes, damaged copies fail at the right file and line.
qv_test(qvcheck_tests tools/QvcheckTest.cpp)
target_compile_definitions(qvcheck_tests PRIVATE QV_QVCHECK="$<TARGET_FILE:qvcheck>"
                                                 QV_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
add_dependencies(qvcheck_tests qvcheck)
