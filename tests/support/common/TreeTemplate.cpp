/*
 * Writes each named tree once into a numbered subfolder of one temporary folder, then serves
 * requests by copying it. WriteTreeFromTemplate gets the subfolder from the process-wide
 * clTreeTemplates, which runs the writer only for a name it has not recorded, and copies outside
 * its lock. The name alone is the key: a different writer under a recorded name does not run.
 */
#include "tests/support/common/TreeTemplate.h"

#include <unistd.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>

#include "tests/support/common/TempFolder.h"

namespace {

// The process's written trees by name.
class clTreeTemplates {
public:
    // The template folder of `name`, written by `write` on the first call.
    std::filesystem::path get(const std::string& name, const std::function<void(const std::filesystem::path&)>& write)
    {
        const std::lock_guard<std::recursive_mutex> lock(m_mutex);
        const auto found = m_written.find(name);
        if (found != m_written.end()) {
            return found->second;
        }
        if (!m_folder) {
            m_folder = std::make_unique<TempFolder>();
        }
        // The number goes up before `write` runs, so a nested request for another tree gets a
        // folder of its own.
        const std::filesystem::path tree = m_folder->path() / std::to_string(m_made++);
        std::filesystem::create_directories(tree);
        try {
            write(tree);
        } catch (...) {
            // A half-written tree is removed and its name stays unrecorded, so the next request
            // runs the writer again.
            std::error_code error;
            std::filesystem::remove_all(tree, error);
            throw;
        }
        m_written.emplace(name, tree);
        return tree;
    }

    // Removes the templates; a forked child that ends through exit() leaves its parent's
    // in place.
    static void removeAtExit()
    {
        if (sm_templates != nullptr && getpid() == sm_templates->m_owner) {
            sm_templates->m_folder.reset();
        }
    }

    static clTreeTemplates& instance()
    {
        static const bool registered = std::atexit(removeAtExit) == 0;
        static_cast<void>(registered);
        // The object is never deleted, so it outlasts the static destructors; the exit handler
        // drops just its folder.
        static clTreeTemplates* const templates = sm_templates = new clTreeTemplates;
        return *templates;
    }

private:
    static inline clTreeTemplates* sm_templates = nullptr;
    const pid_t m_owner = getpid();
    std::unique_ptr<TempFolder> m_folder;
    std::map<std::string, std::filesystem::path> m_written;
    int m_made = 0;
    // A tree's writer may ask for the template of the tree below it.
    std::recursive_mutex m_mutex;
};

}  // namespace

void WriteTreeFromTemplate(const std::string& name, const std::filesystem::path& root,
                           const std::function<void(const std::filesystem::path&)>& write)
{
    const std::filesystem::path tree = clTreeTemplates::instance().get(name, write);
    std::filesystem::create_directories(root);
    std::filesystem::copy(tree, root,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing |
                              std::filesystem::copy_options::copy_symlinks);
}

std::string TreeNameOnField(const std::string& tree, const std::array<uint8_t, 4>& field)
{
    std::string name = tree;
    // The space keeps the channels apart: "race" on {1, 23, 0, 255} gives "race 1 23 0 255", which
    // differs from the name for {12, 3, 0, 255}.
    for (const uint8_t channel : field) {
        name += " " + std::to_string(channel);
    }
    return name;
}
