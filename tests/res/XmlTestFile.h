// A temporary file holding the given text, removed again when the object goes.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

class XmlTestFile {
  public:
    explicit XmlTestFile(const std::string& text) {
        std::string pattern = testing::TempDir() + "qv_xml_XXXXXX";
        // mkstemp fills in the X characters in place. On failure path_ stays empty, so Path()
        // yields an empty string and nothing is removed.
        const int fd = mkstemp(pattern.data());
        if (fd < 0) {
            ADD_FAILURE() << "cannot create a file in " << testing::TempDir();
            return;
        }
        path_ = pattern;
        // One write must take the whole text; a short count is reported as a failure.
        const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
        close(fd);
        if (!written) ADD_FAILURE() << "cannot write " << path_;
    }
    ~XmlTestFile() {
        if (!path_.empty()) std::remove(path_.c_str());
    }
    // Each copy would remove the same file.
    XmlTestFile(const XmlTestFile&) = delete;
    XmlTestFile& operator=(const XmlTestFile&) = delete;

    const char* Path() const { return path_.c_str(); }

  private:
    std::string path_;
};
