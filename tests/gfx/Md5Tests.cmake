qv_test(gfx_md5_tests gfx/Md5Test.cpp)
target_link_libraries(gfx_md5_tests PRIVATE gfx)
