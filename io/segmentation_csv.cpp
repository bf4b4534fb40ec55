// Writer and reader of the geometry segmentation file.

#include "io/segmentation_csv.h"

#include <cerrno>
#include <cstring>
#include <ostream>
#include <unistd.h>

#include "numerics/conversions.h"
#include "numerics/file_utils.h"
#include "surface/surface.h"

std::string segmentation_csv_text(const Surface_Class& map) {
    std::string text;
    text.reserve(map.Triangles_Set.size() * 4);
    for (const Geometry_Triangle& triangle : map.Triangles_Set) {
        text += "\r\n";
        text += std::to_string(triangle.Segment_Id);
    }
    return text;
}

std::string write_segmentation_csv(const std::filesystem::path& file, const Surface_Class& map) {
    return write_text_atomically(file, segmentation_csv_text(map));
}

namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// Reads tokens from a source of characters; a token ends at white space or the end.
// Tokens longer than any int32 are cut at MAX_TOKEN characters, which is enough to
// tell that they are not one, so memory stays bounded whatever the file holds. The
// first max_count ids are kept; the ids after them are only counted.
class Id_Reader {
public:
    static constexpr std::size_t MAX_TOKEN = 16;

    explicit Id_Reader(std::size_t max_count) : max_count_(max_count) {}

    // Feeds bytes; false once a token that is no id has ended the ids.
    bool feed(const char* data, std::size_t n) {
        for (std::size_t i = 0; i < n && reading_; ++i) {
            const char c = data[i];
            if (is_space(c)) {
                end_token();
            } else if (token_.size() <= MAX_TOKEN) {
                token_ += c;
            }
        }
        return reading_;
    }
    std::vector<std::int32_t> finish() {
        end_token();
        return std::move(ids_);
    }
    // Every id before the end or the first token that is no id, kept or not.
    std::size_t count() const { return count_; }
    // The token that ended the ids ("" when the text did), cut as read.
    const std::string& refused() const { return refused_; }

private:
    void end_token() {
        if (!reading_ || token_.empty()) return;
        const std::optional<int> id = parse_int(token_);
        if (!id) {
            refused_ = token_;
            token_.clear();
            reading_ = false;
            return;
        }
        token_.clear();
        if (ids_.size() < max_count_) ids_.push_back(*id);
        ++count_;
    }

    std::size_t max_count_;
    bool reading_ = true;
    std::size_t count_ = 0;
    std::string token_, refused_;
    std::vector<std::int32_t> ids_;
};

}  // namespace

std::vector<std::int32_t> parse_segmentation_ids(const std::string& text, std::size_t max_count) {
    Id_Reader reader(max_count);
    reader.feed(text.data(), text.size());
    return reader.finish();
}

Segmentation_Read read_segmentation_csv(const std::filesystem::path& file, std::size_t triangles) {
    Segmentation_Read result;
    errno = 0;
    const int fd = open_regular_file_for_reading(file);
    if (fd < 0) {
        const int error = errno;
        result.error = error != 0 ? std::strerror(error) : "not a regular file";
        return result;
    }
    Id_Reader reader(triangles);
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        if (!reader.feed(buffer, static_cast<std::size_t>(got))) break;
    }
    ::close(fd);
    result.ids = reader.finish();
    result.found = reader.count();
    const std::string& refused = reader.refused();
    // Fewer ids than triangles, or more: the file was written for another map (one of more
    // triangles, say the map before "Downsample mesh"), and its ids belong to other triangles.
    if (const std::size_t n = result.found; n != triangles) {
        result.error = "it holds " + std::to_string(n) + (n == 1 ? " segment id" : " segment ids") + " for the map's " +
                       std::to_string(triangles) + " triangles" +
                       (refused.empty() ? std::string() : ", then '" + refused + "', which is no segment id") +
                       "; nothing changed";
        result.ids.clear();
    }
    return result;
}

bool apply_segmentation_ids(Surface_Class& map, const std::vector<std::int32_t>& ids) {
    if (ids.size() != map.Triangles_Set.size()) return false;
    for (std::size_t i = 0; i < map.Triangles_Set.size(); ++i) map.Triangles_Set[i].Segment_Id = ids[i];
    return true;
}
