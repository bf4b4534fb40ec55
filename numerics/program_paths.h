#pragma once
// The places the program reads from and writes to. Filled once at start by the
// application (tests point them at a temporary folder); nothing else finds them.

#include <filesystem>

struct Program_Paths {
    std::filesystem::path Program_Folder;  // beside the executable: segment names, labels, version, palette
    std::filesystem::path User_Folder;     // the per-user data folder
    std::filesystem::path Home_Folder;     // $HOME: where the fixed Windows drive paths are mapped
};
