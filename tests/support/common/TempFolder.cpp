/*
 * Makes a uniquely named folder and switches the working folder; each destructor undoes its
 * constructor's work and ignores a failure to do so.
 */
#include "tests/support/common/TempFolder.h"

#include <cstdlib>
#include <stdexcept>
#include <system_error>

TempFolder::TempFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "cabinet-test-XXXXXX").string();
    // mkdtemp puts the chosen name into `pattern` itself, so afterwards it holds the real path.
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot make a temporary folder");
    }
    m_path = pattern;
}

TempFolder::~TempFolder()
{
    std::error_code error;
    std::filesystem::remove_all(m_path, error);
}

ScopedChdir::ScopedChdir(const std::filesystem::path& folder) : m_previous(std::filesystem::current_path())
{
    std::filesystem::current_path(folder);
}

ScopedChdir::~ScopedChdir()
{
    std::error_code error;
    std::filesystem::current_path(m_previous, error);
}
