// Loaders of the Acutus AcQMap, AqTrack and dipole density export files. Each reader
// streams the file through a small buffer and parses numbers with '.' whatever the
// locale; lines end at LF, CR LF, CR alone or a run of CRs before an LF (a CR LF
// file converted to CR LF once more). The dipole signals and the movie maps
// hold one row per line with one value per node, matched to the nodes by their place in
// the row: a row of another width refuses the file.

#include "numerics/no_value.h"
#include "numerics/conversions.h"
#include "numerics/file_utils.h"
#include "numerics/numerical_library.h"
#include "numerics/user_interaction.h"
#include "surface/surface.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

namespace {

constexpr int SIGNAL_ROWS_MAX = 1000000;
constexpr int MOVIE_MAP_ROWS_MAX = 100000;
constexpr double SIGNAL_LIMIT = 100.0;
constexpr std::size_t TOKEN_MAX = 64;
constexpr std::size_t FLAGS_AHEAD_MAX = std::size_t{1} << 20;
constexpr std::size_t BUFFER_MAX = std::size_t{1} << 20;  // bytes read from a file at a time

const char* const FOCAL_KIND = "AcQmap Focal";
const char* const LIA_KIND = "AcQmap LIA";
const char* const LRA_KIND = "AcQmap LRA";
const char* const MOVIE_MAP_KIND = "'movie map' LAT";

struct File_Closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// Buffered byte reader with the number syntax of stream extraction.
class Text_Scanner {
public:
    // A path that is not a regular file (a folder, a pipe) counts as not opened.
    explicit Text_Scanner(const std::filesystem::path& path) : path_(path.string()) {
        const int fd = open_regular_file_for_reading(path);
        if (fd < 0) return;
        // Up to 1 MiB, no larger than the file needs, and not filled: the folder imports
        // open many small files one after another.
        capacity_ = read_buffer_bytes(fd, BUFFER_MAX);
        buffer_ = std::make_unique_for_overwrite<char[]>(capacity_);
        file_.reset(fdopen(fd, "rb"));
        if (!file_) ::close(fd);
    }
    bool is_open() const { return file_ != nullptr; }

    int peek() {
        if (pos_ == len_ && !fill()) return EOF;
        return static_cast<unsigned char>(buffer_[pos_]);
    }
    int get() {
        const int c = peek();
        if (c != EOF) {
            ++pos_;
            if (line_end(c)) pass_line_end(c);
        }
        return c;
    }
    bool at_end() { return peek() == EOF; }
    // Skips a UTF-8 byte order mark; called before anything else is read.
    void skip_byte_order_mark() {
        if (pos_ == 0 && peek() == 0xEF && len_ >= 3 && buffer_[1] == '\xBB' && buffer_[2] == '\xBF') pos_ = 3;
    }
    void skip_blanks() {
        line_ += empty_lines_;
        empty_lines_ = 0;
        for (int c = peek(); c != EOF && c <= ' '; c = peek()) {
            ++pos_;
            if (line_end(c)) pass_line_end(c);
        }
    }
    // Skips blanks up to the next line break, which stays.
    void skip_blanks_in_line() {
        for (int c = peek(); c != EOF && !line_end(c) && c <= ' '; c = peek()) ++pos_;
    }
    // After blanks: the line (or the file) ends here.
    bool at_line_end() {
        skip_blanks_in_line();
        const int c = peek();
        return c == EOF || line_end(c);
    }
    // The cell that starts here in a comma-separated row: the characters up to the next
    // blank, comma or line break (none when a comma stands here: an empty cell). A cell
    // longer than TOKEN_MAX is passed whole, its text cut there, and cell_cut() tells so.
    // The text may lie in the reader's buffer: it holds until the next read.
    std::string_view read_cell() {
        std::size_t end = pos_;
        while (end < len_ && cell_char(static_cast<unsigned char>(buffer_[end]))) ++end;
        if (end < len_) {
            const std::string_view cell(buffer_.get() + pos_, end - pos_);
            cell_cut_ = cell.size() > TOKEN_MAX;
            pos_ = end;
            return cell;
        }
        // The cell may go on in the next buffer.
        cell_cut_ = end - pos_ > TOKEN_MAX;
        token_.assign(buffer_.get() + pos_, std::min(end - pos_, TOKEN_MAX));
        pos_ = end;
        for (int c = peek(); c != EOF && cell_char(c); c = peek()) {
            if (token_.size() < TOKEN_MAX) token_.push_back(static_cast<char>(c));
            else cell_cut_ = true;
            ++pos_;
        }
        return token_;
    }
    bool cell_cut() const { return cell_cut_; }
    // Passes the blanks after a cell and the comma that ends it, if one does.
    void skip_cell_separator() {
        skip_blanks_in_line();
        if (peek() == ',') ++pos_;
    }
    // The 1-based line the reader stands on.
    long long line() const { return line_; }
    // After a bad() read: where and what the text is, as "<path>, line <l>: '<word>'"
    // (the word cut at 40 characters).
    std::string bad_number_place() {
        std::string word = bad_word_;
        if (word.empty()) {
            skip_blanks();
            for (int c = peek(); c != EOF && c > ' ' && word.size() < 40; c = peek()) {
                word.push_back(static_cast<char>(c));
                ++pos_;
            }
        }
        return path_ + ", line " + std::to_string(line_) + ": '" + word.substr(0, 40) + "'";
    }
    // Skips blanks and reads one number; nothing when no number is there (then bad()
    // tells whether text that is no number stands there rather than the end).
    std::optional<double> read_double() {
        std::string_view token = read_token();
        if (token.empty()) return no_number(token);
        double v = 0.0;
        if (whole_token(token, v)) return v;
        const auto parsed = parse_double(token);
        if (!parsed) return no_number(token);
        return parsed;
    }
    std::optional<long long> read_integer() {
        std::string_view token = read_token();
        if (token.empty()) return no_number(token);
        long long i = 0;
        if (whole_token(token, i)) return i;
        const auto v = parse_double(token);
        if (!v || *v != std::trunc(*v) || std::fabs(*v) > 9.0e18) return no_number(token);
        return static_cast<long long>(*v);
    }
    // The last read found text that is no number of its kind.
    bool bad() const { return bad_; }
    // One line without its line end; false at the end.
    bool read_line(std::string& line) {
        line.clear();
        if (empty_lines_ > 0) {
            --empty_lines_;
            ++line_;
            return true;
        }
        if (at_end()) return false;
        for (int c = peek(); c != EOF; c = peek()) {
            ++pos_;
            if (c == '\n') {
                ++line_;
                break;
            }
            if (c == '\r') {
                ++line_;
                empty_lines_ = take_rest_of_cr_run();
                break;
            }
            line.push_back(static_cast<char>(c));
        }
        return true;
    }

private:
    // The fast path of the number readers: the whole token read by from_chars (which
    // ignores the locale), after one leading '+' as stream extraction accepts it. False
    // sends the token to the general parser.
    template <typename T>
    static bool whole_token(std::string_view token, T& value) {
        const char* first = token.data();
        const char* last = first + token.size();
        if (*first == '+' && last - first > 1 && first[1] != '-' && first[1] != '+') ++first;
        const auto [ptr, ec] = std::from_chars(first, last, value);
        return ec == std::errc() && ptr == last;
    }
    // A read that gave no number: a token that is no number, or none where the next
    // character is not the end.
    std::nullopt_t no_number(std::string_view token) {
        bad_word_.assign(token.substr(0, 40));
        bad_ = !token.empty() || peek() != EOF;
        return std::nullopt;
    }
    static bool line_end(int c) { return c != EOF && ends_line(static_cast<char>(c)); }
    static bool cell_char(int c) { return c > ' ' && c != ','; }
    // After a CR that ended a line: takes the CRs after it and the LF that ends their run
    // (peek fills the next buffer when the run reaches this one's end); returns the empty
    // lines those CRs end.
    long long take_rest_of_cr_run() {
        return take_rest_of_line_end([this] { return peek(); }, [this] { ++pos_; });
    }
    // Counts the line end whose first byte c was just taken (with the rest of its run).
    void pass_line_end(int c) { line_ += 1 + (c == '\r' ? take_rest_of_cr_run() : 0); }
    static bool number_char(int c) {
        return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E';
    }
    // The characters of a number after the blanks; "nan", "inf" and hex give nothing.
    std::string_view read_token() {
        skip_blanks();
        // Most tokens end inside the buffer: they are used where they lie.
        std::size_t end = pos_;
        while (end < len_ && end - pos_ < TOKEN_MAX && number_char(static_cast<unsigned char>(buffer_[end]))) ++end;
        if (end < len_ || end - pos_ == TOKEN_MAX) {
            const std::string_view token(buffer_.get() + pos_, end - pos_);
            pos_ = end;
            return token;
        }
        token_.assign(buffer_.get() + pos_, end - pos_);
        pos_ = end;
        for (int c = peek(); c != EOF && number_char(c) && token_.size() < TOKEN_MAX; c = peek()) {
            token_.push_back(static_cast<char>(c));
            ++pos_;
        }
        return token_;
    }
    bool fill() {
        if (!file_) return false;
        len_ = std::fread(buffer_.get(), 1, capacity_, file_.get());
        pos_ = 0;
        return len_ > 0;
    }

    std::string path_;
    long long line_ = 1;
    long long empty_lines_ = 0;  // empty lines passed by read_line, not handed out yet
    bool cell_cut_ = false;
    bool bad_ = false;
    std::string bad_word_;
    std::unique_ptr<std::FILE, File_Closer> file_;
    std::unique_ptr<char[]> buffer_;
    std::size_t capacity_ = 0;
    std::size_t pos_ = 0;
    std::size_t len_ = 0;
    std::string token_;
};

void show(User_Interaction* ui, const std::string& text) {
    if (ui) ui->message(text);
}

void add_kind(Values_List_Class& list, const std::string& name, const std::string& unit) {
    list.add_value(Value_Description_Class::defined(name, {.unit = unit}));
}

const char* static_kind_name(const std::string& kind) {
    if (kind == "focal") return FOCAL_KIND;
    if (kind == "LIA") return LIA_KIND;
    if (kind == "LRA") return LRA_KIND;
    return nullptr;
}

std::vector<std::uint8_t>* flags_of(Geometry_Vertex& v, const std::string& kind) {
    if (kind == "focal") return &v.Focal_Flags;
    if (kind == "LIA") return &v.LIA_Flags;
    if (kind == "LRA") return &v.LRA_Flags;
    return nullptr;
}

// Writes value (or adds it) on node i for set 0 and on data point i of set 0 when it exists.
void store_node_and_point(Surface_Class& m, std::size_t i, int kind, double value, bool add) {
    // A count not yet started (no value) starts from 0.
    const auto so_far = [add](double stored) { return add && stored != NO_VALUE ? stored : 0.0; };
    Geometry_Vertex& node = m.Surface_Node_Set[i];
    node.set_value(0, kind, so_far(node.get_value(0, kind)) + value);
    if (m.Data_Point_Set.empty() || i >= m.Data_Point_Set[0].Data_Points.size()) return;
    Data_Point& p = m.Data_Point_Set[0].Data_Points[i];
    const std::string& name = m.Values_List.Values_Table[static_cast<std::size_t>(kind)].Name;
    p.set_value(name, so_far(p.get_value(name, m.Values_List.Values_Table)) + value, m.Values_List.Values_Table);
}

}  // namespace

int Surface_Class::load_acutus_geometry(const std::filesystem::path& path, int type, bool separated,
                                        User_Interaction* ui, std::string* refusal) {
    Text_Scanner in(path);
    if (!in.is_open()) return -1;
    if (type != 1 && type != 2) return 1;
    // A refused file changes nothing; its reason goes to refusal, or to ui without one.
    const auto refuse = [&](int code, const std::string& reason) {
        if (refusal) *refusal = reason;
        else show(ui, reason);
        return code;
    };
    const char* const what = type == 1 ? "nodes" : "triangles";
    // Reads one entry of three numbers: Entry::Read, Entry::End at the end of the file
    // before its first number, or Entry::Bad (a word that is no finite number, or the
    // file ending inside the entry) with the reason in bad. The last line is read
    // whether or not a line break ends it.
    enum class Entry { Read, End, Bad };
    std::array<double, 3> entry{};
    std::string bad;
    const auto read_entry = [&]() {
        for (int k = 0; k < 3; ++k) {
            const auto v = in.read_double();
            if (!v) {
                if (in.bad()) {
                    bad = "Not a number in Acutus " + std::string(what) + " file " + in.bad_number_place();
                    return Entry::Bad;
                }
                if (k == 0) return Entry::End;
                bad = "Acutus " + std::string(what) + " file " + path.string() + " ends inside the entry of line " +
                      std::to_string(in.line());
                return Entry::Bad;
            }
            entry[static_cast<std::size_t>(k)] = *v;
            if (separated && k < 2) in.get();
        }
        return Entry::Read;
    };
    Entry read = Entry::Read;
    if (type == 1) {
        std::vector<Geometry_Vertex> nodes;
        while ((read = read_entry()) == Entry::Read) {
            Geometry_Vertex v;
            v.Position = entry;
            nodes.push_back(std::move(v));
        }
        if (read == Entry::Bad) return refuse(-3, bad);
        Surface_Node_Set = std::move(nodes);
        return 1;
    }
    std::vector<Geometry_Triangle> triangles;
    const double shift = separated ? 1.0 : 0.0;
    bool valid = true;
    while ((read = read_entry()) == Entry::Read) {
        Geometry_Triangle t;
        for (std::size_t k = 0; k < 3; ++k) {
            const double index = entry[k] - shift;
            if (!(index >= 0.0 && index < static_cast<double>(Surface_Node_Set.size()))) valid = false;
            t.Nodes[k] = trunc_to_int32(index);
        }
        t.Segment_Id = 0;
        triangles.push_back(t);
    }
    if (read == Entry::Bad) return refuse(-3, bad);
    if (!valid) return refuse(-2, "Critical error in parsing geometry section (find neigs)");
    Triangles_Set = std::move(triangles);
    find_neig_nodes_and_neig_triangles(ui);
    calculate_areas_of_triangles();
    calculate_normals();
    for (Geometry_Vertex& v : Surface_Node_Set) {
        v.Projection_Weight = 0.0;
        v.Original_Position = v.Position;
    }
    return 1;
}

namespace {

// What read_signal_rows read: the rows, the places held and the nodes left without
// samples, or why the file is refused.
struct Signal_Rows {
    int status = 1;           // 1 read; -3 a row of another width; -4 a word that is no number
    std::string refusal;      // the refusal's message
    int rows = 0;             // rows read, kept or skipped by downsampling
    long long cut_line = 0;   // the line of the first row past the row cap, 0 when none
    long long held = 0;       // places of kept rows holding their node's previous sample
    long long first_held_line = 0;
    std::size_t first_held_node = 0;  // numbered by its column, from 1
    std::size_t dead_nodes = 0;       // nodes whose kept rows hold no value in range
};

// "<path>, line <line> holds <values> values for <nodes> nodes: the file is not read".
std::string row_width_refusal(const std::string& path, long long line, std::size_t values, std::size_t nodes) {
    return path + ", line " + std::to_string(line) + " holds " + std::to_string(values) + " values for " +
           std::to_string(nodes) + " nodes: the file is not read";
}

// The line of a file read up to a cap of rows: "<path>: only the first <cap> rows are
// read; line <line> and the rows after it are not", line being the first row's not read.
std::string rows_cap_line(const std::string& path, int cap, long long line) {
    return path + ": only the first " + std::to_string(cap) + " rows are read; line " + std::to_string(line) +
           " and the rows after it are not";
}

// What a dipole cell holds: a value, a value the file marks as missing, or a word.
enum class Cell_Kind { Value, Missing, Word };
struct Signal_Cell {
    Cell_Kind kind = Cell_Kind::Word;
    double value = 0.0;
};

bool is_missing_marker(std::string_view text) {
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);
    if (text.size() != 3 && text.size() != 8) return false;
    std::string lower(text);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower == "nan" || lower == "inf" || lower == "infinity";
}

// A cell's text (cut: longer than the reader keeps): an empty cell, "nan", "inf" or
// "infinity" in any letter case with or without a sign, and a number beyond the double
// range are missing values; a finite number is a value; anything else is a word.
Signal_Cell signal_cell(std::string_view text, bool cut) {
    if (text.empty()) return {Cell_Kind::Missing};
    if (cut) return {Cell_Kind::Word};
    if (const std::optional<double> v = parse_double(text)) return {Cell_Kind::Value, *v};
    if (is_missing_marker(text) || beyond_double_range(text)) return {Cell_Kind::Missing};
    return {Cell_Kind::Word};
}

// Rows of one value per node into per-node series. Each line holds one row; its cells
// are separated by a comma or blanks, and one comma may end the row. Blank lines hold no
// row, and a UTF-8 byte order mark may start the file. scale and truncate give the
// stored value; every keep_every-th row is kept, the others are checked alone.
//
// Every node keeps one sample per kept row, so the series stay in step in time: a value
// outside (-100, 100) or marked missing (see signal_cell) holds its node's previous
// sample, and places before the node's first value hold that first value. A node with
// no value in range keeps no samples: holding would give a node the export marks as dead
// a flat signal that the analyses would measure.
//
// The values are matched to the nodes by their place in the row, so a row holding
// another count of cells than there are nodes refuses the file: read as one stream, a
// value lost or added in one row would put every later value under another node and
// row. A word that is no number (a heading, a quoted cell) refuses the file too: the
// rows it stands in cannot be matched to the nodes' times.
Signal_Rows read_signal_rows(Text_Scanner& in, const std::string& path, std::size_t node_count, double scale,
                             bool truncate, int keep_every, std::vector<std::vector<double>>& series) {
    series.assign(node_count, {});
    // Per node: places missing in its kept rows, those before its first value, and
    // the line of the first.
    struct Missing_Places {
        long long count = 0;
        long long before_first_value = 0;
        long long first_line = 0;
    };
    std::vector<Missing_Places> missing(node_count);
    Signal_Rows read;
    if (node_count == 0) return read;
    in.skip_byte_order_mark();
    for (in.skip_blanks(); !in.at_end(); in.skip_blanks()) {
        const long long line = in.line();
        if (read.rows == SIGNAL_ROWS_MAX) {
            read.cut_line = line;
            break;
        }
        const bool kept = read.rows % keep_every == 0;
        std::size_t cells = 0;
        for (; !in.at_line_end(); ++cells) {
            const std::string_view text = in.read_cell();
            const Signal_Cell cell = signal_cell(text, in.cell_cut());
            if (cell.kind == Cell_Kind::Word) {
                read.status = -4;
                read.refusal = "Not a number in " + path + ", line " + std::to_string(line) + ", cell " +
                               std::to_string(cells + 1) + ": '" + std::string(text.substr(0, 40)) +
                               "': the file is not read";
                return read;
            }
            if (kept && cells < node_count) {
                std::vector<double>& s = series[cells];
                Missing_Places& m = missing[cells];
                if (cell.kind == Cell_Kind::Value && cell.value > -SIGNAL_LIMIT && cell.value < SIGNAL_LIMIT) {
                    const double v = truncate ? std::trunc(cell.value * scale) : cell.value * scale;
                    if (s.empty()) s.assign(static_cast<std::size_t>(m.before_first_value) + 1, v);
                    else s.push_back(v);
                } else {
                    if (m.count++ == 0) m.first_line = line;
                    if (s.empty()) ++m.before_first_value;
                    else s.push_back(s.back());
                }
            }
            in.skip_cell_separator();
        }
        if (cells != node_count) {
            read.status = -3;
            read.refusal = row_width_refusal(path, line, cells, node_count);
            return read;
        }
        ++read.rows;
    }
    for (std::size_t j = 0; j < node_count; ++j) {
        const Missing_Places& m = missing[j];
        if (m.count == 0) continue;
        if (series[j].empty()) {
            ++read.dead_nodes;
            continue;
        }
        if (read.held == 0 || m.first_line < read.first_held_line) {
            read.first_held_line = m.first_line;
            read.first_held_node = j + 1;
        }
        read.held += m.count;
    }
    return read;
}

// The progress lines of a file read: its rows, the rows past the cap, and the places
// held and nodes left without samples when there are any.
void report_signal_rows(User_Interaction* ui, const std::string& path, const Signal_Rows& read) {
    if (!ui) return;
    ui->progress_add("Signal rows read: " + std::to_string(read.rows));
    if (read.cut_line > 0)
        ui->progress_add(rows_cap_line(path, SIGNAL_ROWS_MAX, read.cut_line));
    if (read.held == 0 && read.dead_nodes == 0) return;
    std::string text = path + ": ";
    if (read.held == 1)
        text += "1 value missing or outside (-100, 100) holds its node's previous sample, at line " +
                std::to_string(read.first_held_line) + ", node " + std::to_string(read.first_held_node);
    else if (read.held > 1)
        text += std::to_string(read.held) +
                " values missing or outside (-100, 100) hold their node's previous sample, the first at line " +
                std::to_string(read.first_held_line) + ", node " + std::to_string(read.first_held_node);
    if (read.held > 0 && read.dead_nodes > 0) text += "; ";
    if (read.dead_nodes == 1) text += "1 node has no value in range and keeps no samples";
    else if (read.dead_nodes > 1)
        text += std::to_string(read.dead_nodes) + " nodes have no value in range and keep no samples";
    ui->progress_add(text);
}

}  // namespace

int Surface_Class::load_acutus_data_file(const std::filesystem::path& path, bool downsample, double factor,
                                         bool new_set, User_Interaction* ui) {
    Text_Scanner in(path);
    if (!in.is_open()) return -1;
    const std::size_t node_count = Surface_Node_Set.size();
    if (!new_set && (!data_points_set_ptr_in_range() ||
                     Data_Point_Set[static_cast<std::size_t>(Current_Data_Points_Set_Ptr)].Data_Points.size() <
                         node_count)) {
        show(ui, "Data points number and nodes number differs. surface");
        return -2;
    }
    int keep_every = downsample ? trunc_to_int32(factor) : 1;
    if (keep_every < 1) keep_every = 1;
    std::vector<std::vector<double>> series;
    const Signal_Rows read = read_signal_rows(in, path.string(), node_count, 1e8, false, keep_every, series);
    if (read.status != 1) {
        show(ui, read.refusal);
        return read.status;
    }
    report_signal_rows(ui, path.string(), read);
    if (new_set) {
        Data_Point_Set_Class set;
        set.Name = "Acutus data point set";
        for (const Geometry_Vertex& v : Surface_Node_Set) {
            Data_Point p;
            p.Position = v.Position;
            p.Original_Position = v.Position;
            p.Roving_Signal.Time_Step = downsample ? 0.32 * factor : 0.32;
            set.Data_Points.push_back(std::move(p));
        }
        Data_Point_Set.clear();
        Data_Point_Set.push_back(std::move(set));
        Current_Data_Points_Set_Ptr = 0;
    }
    Data_Point_Set_Class& set = Data_Point_Set[static_cast<std::size_t>(Current_Data_Points_Set_Ptr)];
    for (std::size_t j = 0; j < node_count; ++j) {
        std::vector<double>& samples = set.Data_Points[j].Roving_Signal.Samples;
        samples.insert(samples.end(), series[j].begin(), series[j].end());
    }
    return 1;
}

int Surface_Class::load_acutus_data_file(const std::string& path, User_Interaction* ui) {
    Text_Scanner in{std::filesystem::path(path)};
    if (!in.is_open()) return -1;
    const std::size_t node_count = Surface_Node_Set.size();
    std::vector<std::vector<double>> series;
    const Signal_Rows read = read_signal_rows(in, path, node_count, 3.2e8, true, 1, series);
    if (read.status != 1) {
        show(ui, read.refusal);
        return read.status;
    }
    report_signal_rows(ui, path, read);
    Data_Point_Set_Class set;
    set.Name = "Acutus data point set";
    for (std::size_t j = 0; j < node_count; ++j) {
        Data_Point p;
        p.Position = Surface_Node_Set[j].Position;
        p.Original_Position = p.Position;
        p.Roving_Signal.Time_Step = 1.0;
        p.Roving_Signal.Samples = std::move(series[j]);
        set.Data_Points.push_back(std::move(p));
    }
    Data_Point_Set.clear();
    Data_Point_Set.push_back(std::move(set));
    Current_Data_Points_Set_Ptr = 0;
    return 1;
}

void Surface_Class::load_acutus_counts_file_and_allocate_structures(const std::filesystem::path& path,
                                                                    const std::string& mode, bool divide, double,
                                                                    bool append, double& samples,
                                                                    User_Interaction* ui) {
    if (mode != "1") return;
    Text_Scanner in(path);
    if (!in.is_open()) return;
    std::optional<double> s;
    if (in.read_integer() && in.read_integer()) s = in.read_double();
    if (!s && in.bad()) show(ui, "Not a number in " + in.bad_number_place());
    samples = s ? *s : std::numeric_limits<double>::quiet_NaN();
    if (divide) samples /= 3.0;
    if (append || !s) return;
    for (Geometry_Vertex& v : Surface_Node_Set) {
        v.Focal_Flags.clear();
        v.LIA_Flags.clear();
        v.LRA_Flags.clear();
    }
}

namespace {

// Called where the reading of a file's numbers stopped: true at the end of the file;
// false, after a message naming its place, at a word that is no number.
bool at_end_of_numbers(Text_Scanner& in, User_Interaction* ui) {
    if (!in.bad()) return true;
    show(ui, "Not a number in " + in.bad_number_place());
    return false;
}

// Reads the whole numbers of a dynamic file, count per node in node order, and appends
// every step-th of each node's (from its first), low 8 bits, to that node's kept flags
// (kept holds one vector per node). Then counts the numbers past those, keeping none,
// so that a file of another count can be refused with both counts in this one pass. The
// reading stops at the end or at a word that is no whole number. Returns the count of
// numbers read. Flattened, so that the number reader is inlined in this loop, which
// runs once per number of files holding millions: called, it costs about twice the time.
[[gnu::flatten]] std::uint64_t read_dynamic_flags(Text_Scanner& in, std::uint64_t count, std::uint64_t step,
                                                  std::vector<std::vector<std::uint8_t>>& kept) {
    // The count comes from the counts file, which may ask for far more than the file
    // holds: room for at most FLAGS_AHEAD_MAX flags is made ahead of the numbers read.
    const auto ahead = static_cast<std::size_t>(std::min<std::uint64_t>((count + step - 1) / step, FLAGS_AHEAD_MAX));
    for (std::size_t n = 0; n < kept.size(); ++n) {
        std::vector<std::uint8_t>& flags = kept[n];
        flags.reserve(ahead);
        std::uint64_t to_next_kept = 0;  // numbers of the node before its next kept one
        for (std::uint64_t j = 0; j < count; ++j) {
            const auto f = in.read_integer();
            if (!f) return n * count + j;
            if (to_next_kept == 0) {
                flags.push_back(static_cast<std::uint8_t>(static_cast<unsigned long long>(*f) & 0xFFu));
                to_next_kept = step;
            }
            --to_next_kept;
        }
    }
    std::uint64_t numbers = kept.size() * count;
    while (in.read_integer()) ++numbers;
    return numbers;
}

}  // namespace

int Surface_Class::load_acutus_aqtrack_static_file(const std::filesystem::path& path, const std::string& kind,
                                                   bool accumulate, User_Interaction* ui) {
    const char* name = static_kind_name(kind);
    if (!name) return 0;
    Text_Scanner in(path);
    if (!in.is_open()) return -1;
    if (accumulate && Values_List.get_value_ptr(name) < 0) {
        show(ui, "dpset or value ptr negative : Geometry_Vertex");
        return -2;
    }
    // The values are matched to the nodes by their place in the file, so a file of
    // another count than the nodes is refused whole: a value lost or added anywhere
    // would move every later node's value one node along.
    const std::size_t node_count = Surface_Node_Set.size();
    // Every number is counted, so that the refusal gives both counts, and a word that is
    // no number anywhere refuses the file; only the first node_count are kept.
    std::vector<double> values;
    values.reserve(node_count);
    std::uint64_t numbers = 0;
    for (;; ++numbers) {
        const auto v = in.read_double();
        if (!v) break;
        if (numbers < node_count) values.push_back(*v);
    }
    if (!at_end_of_numbers(in, ui)) return -3;
    if (numbers != node_count) {
        show(ui, path.string() + " holds " + std::to_string(numbers) + " values for " + std::to_string(node_count) +
                     " nodes: the file is not read");
        return -3;
    }
    // Added only once the file is read, so that a refused file leaves the map as it was.
    if (!accumulate) {
        add_kind(Values_List, FOCAL_KIND, "");
        add_kind(Values_List, LIA_KIND, "");
        add_kind(Values_List, LRA_KIND, "");
    }
    const int index = Values_List.get_value_ptr(name);
    for (std::size_t i = 0; i < node_count; ++i) store_node_and_point(*this, i, index, values[i], accumulate);
    return 1;
}

int Surface_Class::load_acutus_aqtrack_dynamic_file(const std::filesystem::path& path, const std::string& kind,
                                                    bool downsample, double factor, double samples, bool append,
                                                    User_Interaction* ui) {
    if (!static_kind_name(kind)) return 0;
    Text_Scanner in(path);
    if (!in.is_open()) return -1;
    const double count_real = std::trunc(factor * samples);
    if (!std::isfinite(count_real) || count_real < 0.0 ||
        count_real > static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
        show(ui, "Invalid sample count in counts file.");
        return -2;
    }
    const auto count = static_cast<std::uint64_t>(trunc_to_int32(count_real));
    std::int32_t step_int = downsample ? trunc_to_int32(factor) : 1;
    if (step_int < 1) step_int = 1;
    const auto step = static_cast<std::uint64_t>(step_int);
    const std::size_t node_count = Surface_Node_Set.size();
    // count integers per node, in node order: a file of another count is refused whole,
    // as an integer lost or added anywhere would move every later node's flags along.
    const std::uint64_t expected = static_cast<std::uint64_t>(node_count) * count;
    // The flags kept per node go onto the nodes only once the whole file is read.
    std::vector<std::vector<std::uint8_t>> kept(node_count);
    const std::uint64_t numbers = read_dynamic_flags(in, count, step, kept);
    if (!at_end_of_numbers(in, ui)) return -3;
    if (numbers != expected) {
        show(ui, path.string() + " holds " + std::to_string(numbers) + " values for " + std::to_string(node_count) +
                     " nodes x " + std::to_string(count) + " samples = " + std::to_string(expected) +
                     ": the file is not read");
        return -3;
    }
    for (std::size_t n = 0; n < node_count; ++n) {
        std::vector<std::uint8_t>& flags = *flags_of(Surface_Node_Set[n], kind);
        if (append) flags.insert(flags.end(), kept[n].begin(), kept[n].end());
        else flags = std::move(kept[n]);
    }
    return 1;
}

namespace {

// The cells of a movie map line split at separator ('\0': the line is one cell), each
// trimmed of blanks and control characters. An empty last cell after a separator (a
// row ended by its separator) is no cell.
void split_movie_map_cells(const std::string& line, char separator, std::vector<std::string_view>& cells) {
    cells.clear();
    for (std::size_t start = 0;;) {
        std::size_t end = separator ? line.find(separator, start) : std::string::npos;
        if (end == std::string::npos) end = line.size();
        std::string_view cell = std::string_view(line).substr(start, end - start);
        while (!cell.empty() && static_cast<unsigned char>(cell.front()) <= ' ') cell.remove_prefix(1);
        while (!cell.empty() && static_cast<unsigned char>(cell.back()) <= ' ') cell.remove_suffix(1);
        cells.push_back(cell);
        if (end == line.size()) break;
        start = end + 1;
    }
    if (cells.size() > 1 && cells.back().empty()) cells.pop_back();
}

}  // namespace

void Surface_Class::load_acutus_aqtrack_movie_map_file(const std::filesystem::path& path, bool, double, bool,
                                                       int separator_mode, User_Interaction* ui) {
    add_kind(Values_List, MOVIE_MAP_KIND, "ms");
    Text_Scanner in(path);
    if (!in.is_open()) return;
    const char separator = separator_mode == 1 ? ',' : separator_mode == 2 ? ' ' : separator_mode == 3 ? '\t' : '\0';
    const std::size_t node_count = Surface_Node_Set.size();
    const std::string name = path.string();
    std::vector<std::vector<double>> columns(node_count);
    std::vector<double> values(node_count);
    std::vector<std::string_view> cells;
    // Cell k of a row is node k's sample of that row, so a row is read only when it holds
    // a value for every node and as many cells as the file's first row: a cell lost or
    // added would put the row's later values under other nodes, and an empty cell would
    // leave its node without that row's sample, its later samples then standing at
    // earlier times than the other nodes'. Such a row refuses the file. Rows all wider
    // than the node count are read up to the last node. A line of empty cells gives no
    // node a sample and is skipped.
    // Rows are counted apart from lines: blank lines hold no row. Messages name the line.
    std::size_t width = 0;
    long long width_line = 0;
    int rows = 0;
    std::string line;
    for (long long line_number = in.line(); node_count > 0 && in.read_line(line); line_number = in.line()) {
        split_movie_map_cells(line, separator, cells);
        if (std::all_of(cells.begin(), cells.end(), [](std::string_view c) { return c.empty(); })) continue;
        if (rows == MOVIE_MAP_ROWS_MAX) {
            if (ui) ui->progress_add(rows_cap_line(name, MOVIE_MAP_ROWS_MAX, line_number));
            break;
        }
        std::size_t filled = 0;
        for (std::size_t k = 0; k < cells.size() && k < node_count; ++k) {
            const std::string_view text = cells[k];
            if (text.empty()) continue;
            const auto v = text.find_first_not_of("+-.0123456789eE") == std::string_view::npos ? parse_double(text)
                                                                                                  : std::nullopt;
            if (!v) {
                show(ui, "Not a number in " + name + ", line " + std::to_string(line_number) + ", cell " +
                             std::to_string(k + 1) + ": " + std::string(text));
                return;
            }
            values[k] = *v;
            ++filled;
        }
        if (filled < node_count) {
            show(ui, row_width_refusal(name, line_number, filled, node_count));
            return;
        }
        if (width == 0) {
            width = cells.size();
            width_line = line_number;
        } else if (cells.size() != width) {
            show(ui, name + ", line " + std::to_string(line_number) + " holds " + std::to_string(cells.size()) +
                         " values where line " + std::to_string(width_line) + " holds " + std::to_string(width) +
                         ": the file is not read");
            return;
        }
        for (std::size_t k = 0; k < node_count; ++k) columns[k].push_back(values[k]);
        ++rows;
    }
    if (width > node_count && ui)
        ui->progress_add(name + ": rows hold " + std::to_string(width) + " values for " + std::to_string(node_count) +
                         " nodes; the values past the last node are not read");
    for (std::size_t i = 0; i < node_count; ++i) Surface_Node_Set[i].Movie_Map_Samples = std::move(columns[i]);
    if (Data_Point_Set.empty() || node_count != Data_Point_Set[0].Data_Points.size())
        show(ui, "Surface_Node_Set.size() != Data_Point_Set[0].Data_Points.size() in surface");
    const int kind = Values_List.get_value_ptr(MOVIE_MAP_KIND);
    for (std::size_t i = 0; i < node_count; ++i) {
        const std::vector<double>& s = Surface_Node_Set[i].Movie_Map_Samples;
        std::size_t m = 0;
        for (std::size_t t = 1; t < s.size(); ++t)
            if (s[t] > s[m]) m = t;
        const double value = (s.empty() || m < 1) ? NO_VALUE : static_cast<double>(m) * 1000.0 / 3200.0;
        store_node_and_point(*this, i, kind, value, false);
    }
}
