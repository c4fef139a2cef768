/*
 * Redirects standard error into an unlinked temporary file from construction until the first
 * text() call, which puts the old descriptor back and reads the file from its start. The
 * destructor runs text() too, so the stream is restored even when nobody reads it.
 */
#include "StderrCapture.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include <unistd.h>

StderrCapture::StderrCapture()
{
    char path[] = "/tmp/brenvik-stderr-XXXXXX";
    m_fileFd = mkstemp(path);
    if (m_fileFd < 0)
        return;
    // Unlinked at once, so the file exists only through its descriptor and disappears when that
    // closes.
    unlink(path);
    // Flushes first, so output buffered earlier still goes to the old stderr.
    std::fflush(stderr);
    m_savedFd = dup(STDERR_FILENO);
    dup2(m_fileFd, STDERR_FILENO);
}

StderrCapture::~StderrCapture()
{
    text();
    if (m_fileFd >= 0)
        close(m_fileFd);
}

std::string StderrCapture::text()
{
    // Only the first call restores stderr. Later calls just read the file again.
    if (m_savedFd >= 0) {
        std::fflush(stderr);
        dup2(m_savedFd, STDERR_FILENO);
        close(m_savedFd);
        m_savedFd = -1;
    }
    if (m_fileFd < 0)
        return {};
    std::string result;
    char buffer[4096];
    // The descriptor's offset sits where writing stopped, so reading starts again from the
    // beginning.
    lseek(m_fileFd, 0, SEEK_SET);
    for (ssize_t n; (n = read(m_fileFd, buffer, sizeof buffer)) > 0;)
        result.append(buffer, size_t(n));
    return result;
}

int countLines(const std::string& text, const std::string& needle)
{
    std::istringstream lines(text);
    int count = 0;
    // A line with several matches counts once.
    for (std::string line; std::getline(lines, line);) {
        if (line.find(needle) != std::string::npos)
            ++count;
    }
    return count;
}
