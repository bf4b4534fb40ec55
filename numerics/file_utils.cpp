#include "numerics/file_utils.h"

#include <fstream>
#include <istream>
#include <random>
#include <system_error>

namespace fs = std::filesystem;

std::string write_file_atomically(const fs::path& target,
                                  const std::function<bool(std::ostream&)>& writer) {
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return "Folder does not exist: " + folder.string();

    std::random_device rd;
    fs::path temp;
    std::ofstream out;
    for (int attempt = 0; attempt < 16 && !out.is_open(); ++attempt) {
        std::string name = ".";
        name += target.filename().string();
        name += ".tmp";
        name += std::to_string(rd());
        temp = folder / name;
        if (fs::exists(temp, ec)) continue;
        out.open(temp, std::ios::binary | std::ios::trunc);
    }
    if (!out.is_open()) return "Cannot create a file in " + folder.string();

    bool ok = false;
    std::string error;
    try {
        out.imbue(std::locale::classic());
        ok = writer(out);
        out.flush();
        if (!ok) error = "Writing " + target.string() + " was abandoned";
        else if (!out) error = "Cannot write " + target.string();
        out.close();
        if (error.empty() && out.fail()) error = "Cannot write " + target.string();
    } catch (...) {
        out.close();
        fs::remove(temp, ec);
        throw;
    }
    if (error.empty()) {
        fs::rename(temp, target, ec);
        if (ec) error = "Cannot replace " + target.string() + ": " + ec.message();
    }
    if (!error.empty()) fs::remove(temp, ec);
    return error;
}

bool read_text_line(std::istream& in, std::string& line) {
    if (!std::getline(in, line)) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

fs::path windows_path_to_local(const std::string& windows_path, const fs::path& home) {
    std::string p = windows_path;
    // Drop a drive ("C:") and the root separator.
    if (p.size() >= 2 && p[1] == ':') p.erase(0, 2);
    fs::path result = home;
    std::string part;
    auto flush = [&] {
        if (!part.empty() && part != "." && part != "..") result /= part;
        part.clear();
    };
    for (char c : p) {
        if (c == '\\' || c == '/') flush();
        else part += c;
    }
    flush();
    return result;
}

std::string sanitize_file_name(const std::string& name) {
    std::string out;
    out.reserve(name.size());
    for (char c : name) out += (c == '/' || c == '\\' || c == '\0') ? '_' : c;
    if (out.empty() || out == "." || out == "..") return "_";
    return out;
}
