// 16-bit PCM WAV files: the header is read or written here, the samples by the caller through Read and
// Write (signed 16-bit little-endian, interleaved by channel).
#pragma once

#include "res/File.h"

#include <cstddef>
#include <string>

class CFileWav : public CFile {
  public:
    static constexpr uint32_t kHeaderBytes = 44;

    ~CFileWav();
    // CFile::Open, then: with truncate, read-only fails and a new header is written from rate and channels;
    // without truncate, write without read fails, a non-empty file's header is read (16 bits per sample
    // required) and the stream is left at the first sample; an empty file fails unless write is set, in
    // which case a new header is written.
    bool Open(const char* path, uint32_t flags);
    // Patches the RIFF and data sizes when the file was opened for writing with channels set, then closes.
    // False when nothing was open, or it was not opened for writing, or channels is 0.
    bool Close();

    // Reads the header of WAV bytes in memory (as Open with read alone); samples then come from Read.
    bool OpenMemory(const void* bytes, size_t n);

    uint32_t rate = 0;
    uint32_t channels = 0;
    uint32_t dataBytes = 0; // bytes of sample data
    // Set before opening to also read 8-bit (unsigned) files, as sound playback can widen them;
    // bitsPerSample then tells which it is. Everything else takes 16-bit files only.
    bool accept8Bit = false;
    uint32_t bitsPerSample = 16;

  private:
    bool AfterOpen(uint32_t flags);
    bool WriteHeader();
    bool ReadHeader();
    bool ReadChunks(uint32_t fileSize);
    bool AcceptBits(uint32_t bits);
    bool appending = false; // opened "ab": the size patch needs a stream that can write in place
    std::string appendPath;
};

// Writes a 16-bit PCM WAV file whole or not at all: the samples go to a temporary file in the same
// directory ("<path>.part", made new: an existing file or link of that name is removed, never written
// through), renamed onto the path once they are complete (a link at the path is replaced, not followed), the header's sizes set and
// the file closed. A write error (a full disk) or Abandon removes the temporary file, and the path keeps
// what it held before.
class CWavWholeWriter {
  public:
    CWavWholeWriter() = default;
    CWavWholeWriter(const CWavWholeWriter&) = delete;
    CWavWholeWriter& operator=(const CWavWholeWriter&) = delete;
    ~CWavWholeWriter() { Abandon(); }

    // Starts the temporary file with its header; false when it cannot be written.
    bool Begin(const std::string& path, uint32_t channels, uint32_t rate);
    // Appends sample bytes; false after any write error (the rest is then not written).
    bool Write(const void* bytes, size_t n);
    // Sets the sizes, closes and renames into place; false (the temporary file removed) on any error.
    bool Commit();
    // Removes the temporary file, if any.
    void Abandon();

  private:
    std::FILE* file = nullptr;
    std::string target, temporary;
    uint64_t dataBytes = 0;
    bool failed = false;
};

// Replaces whatever is at `path` (a symbolic link itself, never its target) with an empty file, made
// as a rendering is: a new "<path>.part" renamed into place. False when it cannot be made.
bool ReplaceWithEmptyFile(const std::string& path);

// True when the file at `path` is a WAV file whose header agrees with its length: a RIFF size of the
// length less 8, and a data chunk that ends exactly at the end of the file. A rendering cut off by a
// killed process or a full disk fails this.
bool WavIsWhole(const std::string& path);
