#pragma once

#include <string>

// Sends what the process writes to standard error into a file until text() is called, and
// gives it back. One capture at a time.
class StderrCapture {
public:
    StderrCapture();
    ~StderrCapture();
    std::string text();

private:
    int m_savedFd = -1;
    int m_fileFd = -1;
};

// The lines of `text` that contain `needle`.
int countLines(const std::string& text, const std::string& needle);
