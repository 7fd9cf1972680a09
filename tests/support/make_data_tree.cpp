// Writes the synthetic data tree of every layer into the folder given and links the
// program's own data (shaders, factory saves) beside it, so that the game started in
// that folder finds all it reads. Used by the game's run command.
#include <cstdio>
#include <exception>
#include <filesystem>

#include "tests/support/seq/GameDataTree.h"
#include "tests/support/tools/DataTree.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path root = argv[1];
    try {
        // A link to the repository's data (as earlier run folders had) must not be
        // written through.
        if (std::filesystem::is_symlink(root / "data")) {
            std::filesystem::remove(root / "data");
        }
        WriteGameDataTree(root);
        WriteToolsDataTree(root);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.what());
        return 1;
    }
    return 0;
}
