#pragma once

#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <stdexcept>
#include <string>
#include <system_error>

// A new folder of the test's own, by default under the temporary directory ($TMPDIR, else
// /tmp), removed with everything in it when the object goes, also when the test failed
// half-way. A test makes every file and folder of its own in one, so that a run leaves nothing
// behind. Throws std::runtime_error when no folder can be made.
class TemporaryFolder {
public:
    explicit TemporaryFolder(const std::string& prefix = "brenvik-test",
                             const std::filesystem::path& parent = std::filesystem::temp_directory_path())
    {
        std::filesystem::create_directories(parent);
        std::string pattern = (parent / (prefix + "-XXXXXX")).string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("no temporary folder could be made from " + pattern);
        m_path = pattern;
    }
    ~TemporaryFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    // The path of an entry of the folder.
    std::string file(const std::string& name) const { return (m_path / name).string(); }
    // How many entries the folder holds now.
    std::size_t entries() const
    {
        return std::size_t(std::distance(std::filesystem::directory_iterator(m_path), {}));
    }

private:
    std::filesystem::path m_path;
};
