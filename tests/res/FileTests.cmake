# Tests of the file blocks. The fixtures are written and decoded at test time by ImageMagick, sox and
# vorbis-tools; the fuzz targets' seed corpora and saved crash inputs are replayed as tests too.
qv_test(res_file_tests res/DataDirTest.cpp res/FileTest.cpp res/FileBlockImgTest.cpp res/FileBlockMidiTest.cpp
        res/FileBlockOggTest.cpp res/FileWavTest.cpp)
target_link_libraries(res_file_tests PRIVATE res)

include(fuzz/CMakeLists.txt)
