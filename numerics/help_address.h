#pragma once
// Where the program's help page lives: "help.html" in the program folder, as a
// file URL that a browser opens. The help window's link and the import messages
// that send the user to the FAQ name this same address.

#include <string>

#include "numerics/program_paths.h"

// The file name of the help page inside the program folder.
inline constexpr const char* Help_Page_File_Name = "help.html";

// "file:///<program folder>/help.html", with the path made absolute, '/' as the
// separator and the characters a URL cannot hold percent-encoded.
std::string help_page_address(const Program_Paths& paths);
