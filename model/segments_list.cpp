#include "model/segments_list.h"

#include "numerics/conversions.h"
#include "numerics/file_utils.h"
#include "numerics/program_paths.h"
#include "numerics/user_interaction.h"

#include <algorithm>
#include <climits>
#include <fstream>
#include <locale>
#include <optional>
#include <sstream>
#include <system_error>

namespace {
const char* const Header_V1 = "Segments_Names_File_v_1";
const char* const Header_V2 = "Segments_Names_File_v_2";

bool is_blank(const std::string& line) {
    for (unsigned char c : line)
        if (c > 32) return false;
    return true;
}

// The bytes of a regular file read whole; none when it cannot be opened or a read fails.
std::optional<std::string> file_bytes(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) return std::nullopt;
    std::string bytes;
    char block[1 << 16];
    while (in.read(block, sizeof block) || in.gcount() > 0) bytes.append(block, static_cast<std::size_t>(in.gcount()));
    if (in.bad()) return std::nullopt;
    return bytes;
}
}  // namespace

//---- Segment -----------------------------------------------------------------------

int Segment::save_object_to_stream(std::ostream& out, int /*version*/) const {
    out << Id << ' ' << Name << ' ' << R << ' ' << G << ' ' << B << ' ' << '\n';
    return 1;
}

bool Segment::load_object_from_stream(std::istream& in, int version) {
    Id = -1000;
    Name.clear();
    std::int32_t id = 0;
    std::string name;
    if (!(in >> id >> name)) return false;
    Id = id;
    Name = name;
    if (version == 1) return true;
    std::int32_t r = 0, g = 0, b = 0;
    if (!(in >> r >> g >> b)) return false;
    R = r;
    G = g;
    B = b;
    return true;
}

//---- List ------------------------------------------------------------------------------

Segments_List_Class::Segments_List_Class() : File_Writer(write_file_atomically) {}

void Segments_List_Class::show(const std::string& text) const {
    if (UI) UI->message(text);
}

int Segments_List_Class::open_user_list(const Program_Paths& paths) {
    namespace fs = std::filesystem;
    const fs::path user_file = paths.User_Folder / File_Name;
    const fs::path default_file = paths.Program_Folder / File_Name;
    File_Path = user_file.string();
    if (!nothing_at(user_file) || nothing_at(default_file)) return load_object();

    // The default is read where it is installed and copied only when it was read whole, so
    // a damaged default gives no user's copy to stand in its place.
    File_Path = default_file.string();
    Unread_Reason.clear();
    const std::optional<std::string> bytes = file_bytes(default_file);
    if (!bytes) return load_object();
    std::istringstream in(*bytes);
    const int result = read_list(in);
    if (result != 1 || !Unread_Reason.empty()) return result;
    std::error_code ec;
    fs::create_directories(paths.User_Folder, ec);
    const std::string error = File_Writer(user_file, [&](std::ostream& out) {
        out.write(bytes->data(), static_cast<std::streamsize>(bytes->size()));
        return bool(out);
    });
    // Without a writable user folder the default stays the file, and new names go there.
    if (error.empty()) File_Path = user_file.string();
    return result;
}

int Segments_List_Class::load_object() {
    Unread_Reason.clear();
    std::error_code ec;
    std::ifstream in;
    // A folder or a pipe at the path is not opened (a pipe would block).
    if (std::filesystem::is_regular_file(File_Path, ec)) in.open(File_Path, std::ios::binary);
    if (!in.is_open()) {
        show("\n Error : can't open segments list file:" + File_Path);
        // A missing file is created by the next new name; one that is there is kept.
        if (!nothing_at(File_Path)) Unread_Reason = "it could not be opened";
        return -1;
    }
    return read_list(in);
}

int Segments_List_Class::read_list(std::istream& in) {
    Text_Line_Reader lines(in);
    std::string line;
    std::string header;
    if (lines.read_text_line(line)) {
        std::istringstream words(line);
        words >> header;
    }
    int version = 0;
    if (header == Header_V1) version = 1;
    else if (header == Header_V2) version = 2;
    else {
        Unread_Reason = std::string("its heading is not ") + Header_V1 + " or " + Header_V2;
        show("Segments coding file Segments_Codes.txt corrupted. Contact support.");
        return -1;
    }
    std::vector<std::string> unread;  // line numbers in the file, the header being line 1
    for (int segment_lines = 0; lines.read_text_line(line);) {
        const std::int64_t line_number = lines.line_number();
        if (is_blank(line)) continue;
        Segment s;
        if (segment_lines < Max_Lines) {
            ++segment_lines;
            std::istringstream fields(line);
            fields.imbue(std::locale::classic());
            if (s.load_object_from_stream(fields, version)) {
                Segments.push_back(s);
                continue;
            }
        }
        Kept_Lines.push_back({Segments.size(), line});
        unread.push_back(std::to_string(line_number));
    }
    // The segments read so far are used; the lines after them are not known, so the file
    // is not rewritten.
    if (in.bad()) Unread_Reason = "reading it failed part-way";
    if (unread.size() == 1)
        show("Segments list file " + File_Path + ": line " + unread[0] +
             " is not a segment line; it stays in the file as it is.");
    else if (!unread.empty())
        show("Segments list file " + File_Path + ": lines " + short_list(unread) +
             " are not segment lines; they stay in the file as they are.");
    return 1;
}

int Segments_List_Class::save_object() {
    if (!Unread_Reason.empty()) {
        show("Segments list file " + File_Path + " could not be read (" + Unread_Reason +
             "), so it is left as it was and the new segment is not added.");
        return -1;
    }
    const std::string error = File_Writer(File_Path, [&](std::ostream& out) {
        out.imbue(std::locale::classic());
        out << Header_V2 << '\n';
        auto kept = Kept_Lines.begin();
        for (std::size_t i = 0; i <= Segments.size(); ++i) {
            // Lines kept after the last segment (or after more segments than the list
            // holds now) all come at the end.
            for (; kept != Kept_Lines.end() && (kept->Segments_Before <= i || i == Segments.size()); ++kept)
                out << kept->Text << '\n';
            if (i < Segments.size()) Segments[i].save_object_to_stream(out, 2);
        }
        return bool(out);
    });
    if (!error.empty()) {
        show("\n Error : can't open segments list file:" + File_Path);
        return -1;
    }
    return 1;
}

int Segments_List_Class::get_segment_ptr_from_name(const std::string& name) const {
    for (int i = static_cast<int>(Segments.size()) - 1; i >= 0; --i)
        if (Segments[static_cast<std::size_t>(i)].Name == name) return i;
    return -1;
}

int Segments_List_Class::get_segment_ptr_from_id(int id) const {
    for (int i = static_cast<int>(Segments.size()) - 1; i >= 0; --i)
        if (Segments[static_cast<std::size_t>(i)].Id == id) return i;
    return -1;
}

int Segments_List_Class::get_segment_id(const std::string& name) {
    const int ptr = get_segment_ptr_from_name(name);
    if (ptr >= 0) return Segments[static_cast<std::size_t>(ptr)].Id;

    show("Segment not found get_segment_id() ");
    std::int64_t largest = 0;
    for (const auto& s : Segments) largest = std::max<std::int64_t>(largest, s.Id);
    // A kept line may hold a segment whose name did not parse: its id stays taken.
    for (const Kept_Line& k : Kept_Lines) {
        std::istringstream words(k.Text);
        std::string first;
        if (!(words >> first)) continue;
        if (const std::optional<int> id = parse_int(first)) largest = std::max<std::int64_t>(largest, *id);
    }
    if (largest + 1 > INT32_MAX) return -1;
    Segment s;
    s.Name = name;
    s.Id = static_cast<std::int32_t>(largest + 1);
    s.R = 100;
    s.G = 0;
    s.B = 200;
    Segments.push_back(s);
    if (save_object() < 0) {
        // An id that only lives in memory would name another segment after a restart.
        Segments.pop_back();
        return -1;
    }
    return s.Id;
}

std::string Segments_List_Class::get_segment_name(int id) const {
    const int ptr = get_segment_ptr_from_id(id);
    return ptr >= 0 ? Segments[static_cast<std::size_t>(ptr)].Name : std::string("Not_Recognized");
}

void Segments_List_Class::get_segment_color(int id, int& r, int& g, int& b) const {
    if (Segments.empty()) {
        r = g = b = 0;
        return;
    }
    const int ptr = get_segment_ptr_from_id(id);
    const Segment& s = Segments[static_cast<std::size_t>(ptr >= 0 ? ptr : 0)];
    r = s.R;
    g = s.G;
    b = s.B;
}
