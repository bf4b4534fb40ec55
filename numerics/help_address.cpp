/*
 * Turns the program folder into the help page's file URL, encoding last so that the path is
 * already absolute and normalised.
 */
#include "numerics/help_address.h"

#include <filesystem>
#include <system_error>

namespace {

// Keeps the unreserved characters and '/', percent-encodes every other byte.
std::string percent_encode_path(const std::string& path) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(path.size());
    // Unsigned, so bytes above 127 stay positive and c >> 4 stays within hex; a space (0x20)
    // becomes %20.
    for (unsigned char c : path) {
        const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                          c == '-' || c == '_' || c == '.' || c == '~' || c == '/';
        if (keep) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 0x0F]);
        }
    }
    return out;
}

}  // namespace

std::string help_page_address(const Program_Paths& paths) {
    std::filesystem::path page = paths.Program_Folder / Help_Page_File_Name;
    // With an error code a failure doesn't throw; page then keeps the path as joined.
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(page, ec);
    if (!ec) page = absolute;
    std::string text = page.lexically_normal().generic_string();
    // A path starting with a drive letter needs this slash to keep the URL's host part empty.
    if (text.empty() || text.front() != '/') text.insert(text.begin(), '/');
    return "file://" + percent_encode_path(text);
}
