# Whole-file readers and writers.
target_sources(res PRIVATE
  DataDir.cpp
  File.cpp
  FileBlock.cpp
  FileBlockImg.cpp
  FileBlockImgBmp.cpp
  FileBlockImgJpg.cpp
  FileBlockImgPng.cpp
  FileBlockMidi.cpp
  FileBlockOgg.cpp
  FileBlockTxt.cpp
  FileWav.cpp)

find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
pkg_check_modules(VORBISFILE REQUIRED IMPORTED_TARGET vorbisfile vorbis ogg)
target_link_libraries(res PUBLIC PNG::PNG JPEG::JPEG PkgConfig::VORBISFILE)
