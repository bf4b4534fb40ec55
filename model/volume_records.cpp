/*
 * Reads and writes the binary records of an image volume, its segmentation with voxels and seeds,
 * a patient record and a 3-D array, and does simple work on the voxels. The two volume readers
 * check version and dimensions against the bytes left before they allocate, fill a fresh object,
 * and move it over the old one once the whole record has been read without damage. Writers test
 * their counts before the first byte goes out. Bulk voxel data passes through chunks of bounded
 * size. Readers also return 1 on a short read, so a caller must ask the record input or its stream
 * about damage.
 */
#include "model/volume_records.h"

#include "model/record_stream.h"
#include "numerics/conversions.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// One chunk holds 262144 int32 values, or 104857 whole 10-byte voxel records with 6 bytes to
// spare.
constexpr std::size_t Chunk_Bytes = std::size_t{1} << 20;
// On a stream that cannot tell its end, arrays up to this size are read (a short read
// then marks damage); larger ones are refused before anything is allocated.
constexpr std::int64_t Unknown_End_Limit = std::int64_t{64} << 20;

// Without this clamp two negative dimensions would multiply to a positive count: -2 and -3 would
// give 6.
std::int64_t non_negative(std::int32_t n) { return n < 0 ? 0 : n; }

// nx*ny*nz with negative dimensions taken as 0; the largest size_t when the product
// overflows (an allocation of it then fails with an exception, never wraps around).
std::size_t voxel_total(std::int32_t nx, std::int32_t ny, std::int32_t nz) {
    std::int64_t n = 0;
    // The product of two int32 values fits in int64, so it is the third factor that can overflow.
    if (__builtin_mul_overflow(non_negative(nx), non_negative(ny), &n) ||
        __builtin_mul_overflow(n, non_negative(nz), &n))
        return std::numeric_limits<std::size_t>::max();
    return static_cast<std::size_t>(n);
}

// Number of voxels of nx x ny x nz when the dimensions are non-negative and the voxels,
// at min_size bytes each, fit in the bytes left; otherwise damage and false.
bool checked_voxel_count(Record_Input& in, std::int32_t nx, std::int32_t ny, std::int32_t nz,
                         std::int64_t min_size, std::int64_t& count) {
    count = 0;
    std::int64_t n = 0;
    std::int64_t bytes = 0;
    // The last product covers the byte size too, as a voxel count that fits in int64 may overflow
    // once multiplied by min_size.
    if (nx < 0 || ny < 0 || nz < 0 || __builtin_mul_overflow(std::int64_t{nx}, std::int64_t{ny}, &n) ||
        __builtin_mul_overflow(n, std::int64_t{nz}, &n) || __builtin_mul_overflow(n, min_size, &bytes)) {
        in.mark_damage();
        return false;
    }
    // A negative result means that the stream cannot tell its end, and the fixed limit takes over.
    // With 4-byte voxels, 256 x 256 x 256 is exactly 67108864 bytes and still passes.
    const std::int64_t left = in.bytes_left();
    if (bytes > (left >= 0 ? left : Unknown_End_Limit)) {
        in.mark_damage();
        return false;
    }
    count = n;
    return true;
}

// The start of a volume record: its version and dimensions, with the voxels (min_size
// bytes each) checked to fit in the bytes left. 0 when the voxels follow; otherwise the
// reader's result: -1 for another version (damage marked), 1 on damage.
int read_volume_start(Record_Input& in, std::int32_t record_version, std::int64_t min_size, std::int32_t& nx,
                      std::int32_t& ny, std::int32_t& nz, std::int64_t& count) {
    std::int32_t version = 0;
    if (!in.read_version(version)) return 1;
    if (version != record_version) {
        in.reject_version();
        return -1;
    }
    // The callers return any non-zero result unchanged, so 0 has to stay reserved for the case
    // where reading goes on.
    if (!in.read(nx) || !in.read(ny) || !in.read(nz)) return 1;
    return checked_voxel_count(in, nx, ny, nz, min_size, count) ? 0 : 1;
}

// The start of a volume record written: version and dimensions. False (the stream marked
// failed, nothing written) when a dimension is negative or the voxels hold fewer than
// nx*ny*nz; the voxel count is given back.
bool write_volume_start(Record_Output& out, std::int32_t record_version, std::int32_t nx, std::int32_t ny,
                        std::int32_t nz, std::size_t voxels, std::size_t& count) {
    count = voxel_total(nx, ny, nz);
    // The negative test is needed beside the count: voxel_total takes -1 x 5 x 5 as 0 voxels,
    // which would pass as covered by any vector.
    if (nx < 0 || ny < 0 || nz < 0 || count > voxels) {
        out.mark_failure();
        return false;
    }
    out.write(record_version);
    out.write(nx);
    out.write(ny);
    out.write(nz);
    return true;
}

template <typename T>
T load_le(const char* p) {
    // Copying avoids an unaligned access, since records of 10 and 4 bytes put the integers at
    // arbitrary offsets. The bytes are taken in the machine's own order.
    T v;
    std::memcpy(&v, p, sizeof(T));
    return v;
}

// Reads voxels.size() voxel records in chunks parsed from memory; the bytes of a chunk
// beyond its last whole record are given back to the stream. False on damage.
bool read_voxel_records(Record_Input& in, std::vector<Voxel>& voxels) {
    // Without a known end a chunk could ask for more than the stream holds, so each voxel takes
    // just the bytes of its own record.
    if (in.bytes_left() < 0) {  // no end known: one record at a time
        for (Voxel& v : voxels) {
            v.load_object_from_stream(in);
            if (in.damaged()) return false;
        }
        return true;
    }
    std::vector<char> buffer;
    std::size_t i = 0;
    while (i < voxels.size()) {
        const std::int64_t left = in.bytes_left();
        // An upper bound: it assumes 10 bytes for each remaining voxel, although a record of
        // another version takes 4. Three voxels left give at most 30 bytes.
        const std::uint64_t most = static_cast<std::uint64_t>(voxels.size() - i) * Voxel::Record_Size;
        const std::size_t want = static_cast<std::size_t>(
            std::min<std::uint64_t>({static_cast<std::uint64_t>(std::max<std::int64_t>(left, 0)), Chunk_Bytes, most}));
        buffer.resize(want);
        // Zero bytes wanted means that the stream ended while voxels were still due.
        if (want == 0 || !in.read_array(buffer.data(), want)) {
            in.mark_damage();
            return false;
        }
        std::size_t pos = 0;
        // Stops when fewer than 4 bytes remain, as even the version could not be read from them.
        while (i < voxels.size() && pos + 4 <= want) {
            const auto version = load_le<std::int32_t>(buffer.data() + pos);
            if (version == Voxel::Record_Version) {
                // The record is cut by the end of the chunk. It is left unparsed, and the next
                // chunk starts again at its version.
                if (pos + Voxel::Record_Size > want) break;
                Voxel& v = voxels[i];
                v.Value = load_le<std::int32_t>(buffer.data() + pos + 4);
                // This byte layout must match Voxel::load_object_from_stream, which reads the same
                // records when the end is unknown. The casts keep bytes above 127 from turning
                // negative.
                v.Flag = static_cast<std::uint8_t>(buffer[pos + 8]);
                v.Second_Flag = static_cast<std::uint8_t>(buffer[pos + 9]);
                pos += Voxel::Record_Size;
            } else {
                pos += 4;  // another version: the voxel keeps its state
            }
            // A record of another version also uses up its voxel, so the later records stay on
            // their own elements.
            ++i;
        }
        // Without this exit the same few bytes would be given back and read again for ever.
        if (pos == 0) {  // not even one whole record left in the stream
            in.mark_damage();
            return false;
        }
        // The bytes given back are either a cut record or, after shorter records, the data behind
        // the voxels. Three voxels with one of another version ask for 30 bytes, use 24 and return
        // 6, where Seg_Reals begins.
        if (pos < want) in.stream().seekg(-static_cast<std::streamoff>(want - pos), std::ios::cur);
    }
    return true;
}

}  // namespace

//---- Image volume -----------------------------------------------------------------------

void Image_Matrix_Class::allocate_image_matrix(std::int32_t nx, std::int32_t ny, std::int32_t nz) {
    // The dimensions are stored as given, even negative ones; it is voxel_total that counts those
    // as 0.
    Dim_X = nx;
    Dim_Y = ny;
    Dim_Z = nz;
    Voxels.assign(voxel_total(nx, ny, nz), 0.0);
    // For nx = 256 the bounds are trunc(51.2) = 51 and trunc(204.8) = 204.
    ROI_X_From = trunc_to_int32(0.2 * nx);
    ROI_X_To = trunc_to_int32(0.8 * nx);
    ROI_Y_From = trunc_to_int32(0.2 * ny);
    ROI_Y_To = trunc_to_int32(0.8 * ny);
    ROI_Z_From = trunc_to_int32(0.2 * nz);
    ROI_Z_To = trunc_to_int32(0.8 * nz);
}

void Image_Matrix_Class::calculate_max_intensity() {
    // Bounds the scan by both sizes, because the public dimensions and Voxels can be changed apart
    // from each other.
    const std::size_t n = std::min(voxel_total(Dim_X, Dim_Y, Dim_Z), Voxels.size());
    double best = 0.0;
    for (std::size_t i = 0; i < n; ++i)
        if (Voxels[i] > best) best = Voxels[i];
    Max_Intensity = best;
}

int Image_Matrix_Class::load_object_from_stream(Record_Input& in) {
    std::int32_t nx = 0, ny = 0, nz = 0;
    std::int64_t count = 0;
    if (const int stop = read_volume_start(in, Record_Version, 4, nx, ny, nz, count)) return stop;

    // Everything is read into a separate volume, so each early return below leaves this object
    // untouched.
    Image_Matrix_Class fresh;
    fresh.allocate_image_matrix(nx, ny, nz);
    // The file holds x in the outer loop and z in the inner one: element x + nx*(y + ny*z).
    const std::size_t plane = static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny);
    std::vector<std::int32_t> chunk;
    // The position runs on across chunk borders, so a chunk may end in the middle of a row. For 2
    // x 3 x 4, the file value at position 5 is x 0, y 1, z 1 and goes to element 0 + 2*1 + 6*1 =
    // 8. With a zero dimension count is 0 and the loop is not entered.
    std::int32_t x = 0, y = 0, z = 0;
    for (std::int64_t done = 0; done < count;) {
        const std::size_t k = static_cast<std::size_t>(
            std::min<std::int64_t>(count - done, static_cast<std::int64_t>(Chunk_Bytes / sizeof(std::int32_t))));
        chunk.resize(k);
        if (!in.read_array(chunk.data(), k)) return 1;
        for (std::int32_t value : chunk) {
            fresh.Voxels[static_cast<std::size_t>(x) + static_cast<std::size_t>(nx) * static_cast<std::size_t>(y) +
                         plane * static_cast<std::size_t>(z)] = static_cast<double>(value);
            if (++z == nz) {
                z = 0;
                if (++y == ny) {
                    y = 0;
                    ++x;
                }
            }
        }
        done += static_cast<std::int64_t>(k);
    }
    // The stored maximum and region bounds replace the ones allocate_image_matrix set; nothing is
    // recomputed from the voxels.
    in.read(fresh.Max_Intensity);
    for (std::int32_t* bound : {&fresh.ROI_X_From, &fresh.ROI_X_To, &fresh.ROI_Y_From, &fresh.ROI_Y_To,
                                &fresh.ROI_Z_From, &fresh.ROI_Z_To})
        in.read(*bound);
    in.read(fresh.Spacing);
    // This one test covers all the reads after the voxels, whose results are not looked at singly.
    if (in.damaged()) return 1;
    *this = std::move(fresh);
    return 1;
}

int Image_Matrix_Class::save_object_to_stream(Record_Output& out) const {
    std::size_t count = 0;
    if (!write_volume_start(out, Record_Version, Dim_X, Dim_Y, Dim_Z, Voxels.size(), count)) return -1;
    const std::size_t plane = static_cast<std::size_t>(Dim_X) * static_cast<std::size_t>(Dim_Y);
    std::vector<std::int32_t> chunk;
    chunk.reserve(Chunk_Bytes / sizeof(std::int32_t));
    // The loop order is part of the format: z runs fastest in the file, while x runs fastest in
    // memory. The reader's counters undo exactly this order.
    for (std::int32_t x = 0; x < Dim_X; ++x)
        for (std::int32_t y = 0; y < Dim_Y; ++y)
            for (std::int32_t z = 0; z < Dim_Z; ++z) {
                chunk.push_back(trunc_to_int32(Voxels[static_cast<std::size_t>(x) +
                                                      static_cast<std::size_t>(Dim_X) * static_cast<std::size_t>(y) +
                                                      plane * static_cast<std::size_t>(z)]));
                // Flushing at capacity keeps the buffer from growing, and clear() keeps the
                // allocation for the next chunk.
                if (chunk.size() == chunk.capacity()) {
                    out.write_array(chunk.data(), chunk.size());
                    chunk.clear();
                }
            }
    // Writes the last, partly filled chunk; it is empty when the volume has no voxels or ended on
    // a full chunk.
    out.write_array(chunk.data(), chunk.size());
    out.write(Max_Intensity);
    for (std::int32_t bound : {ROI_X_From, ROI_X_To, ROI_Y_From, ROI_Y_To, ROI_Z_From, ROI_Z_To}) out.write(bound);
    out.write(Spacing);
    return 1;
}

//---- Segmentation -----------------------------------------------------------------------

int Voxel::load_object_from_stream(Record_Input& in) {
    std::int32_t version = 0;
    if (!in.read_version(version)) return 1;
    // Unlike the other readers this one does not reject the version, so the stream stays undamaged
    // and the next record follows directly after these 4 bytes.
    if (version != Record_Version) return 1;
    in.read(Value);
    in.read(Flag);
    in.read(Second_Flag);
    return 1;
}

int Voxel::save_object_to_stream(Record_Output& out) const {
    // Segmented_Image_Class::save_object_to_stream builds these same 10 bytes by hand, so a change
    // of layout has to be made in both places.
    out.write(Record_Version);
    out.write(Value);
    out.write(Flag);
    out.write(Second_Flag);
    return 1;
}

int Segment_Seed::load_object_from_stream(Record_Input& in) {
    std::int32_t version = 0;
    if (!in.read_version(version)) return 1;
    if (version != Record_Version) {
        in.reject_version();
        return -1;
    }
    for (std::int32_t* v : {&Seed_Int_1, &Seed_Int_2, &Seed_Int_3, &Seed_Int_4}) in.read(*v);
    // Stops at the first list that fails. The segmentation reader then finds the damage and
    // discards its fresh copy with this seed in it.
    for (auto* list : {&Seed_List_1, &Seed_List_2, &Seed_List_3})
        if (!in.read_vector(*list)) break;
    return 1;
}

int Segment_Seed::save_object_to_stream(Record_Output& out) const {
    // All three lengths are tested before the version is written, so a refused seed adds nothing
    // to the stream.
    for (const auto* list : {&Seed_List_1, &Seed_List_2, &Seed_List_3})
        if (!Record_Output::count_fits(list->size())) {
            out.mark_failure();
            return -1;
        }
    out.write(Record_Version);
    for (std::int32_t v : {Seed_Int_1, Seed_Int_2, Seed_Int_3, Seed_Int_4}) out.write(v);
    for (const auto* list : {&Seed_List_1, &Seed_List_2, &Seed_List_3}) out.write_vector(*list);
    return 1;
}

int Segmented_Image_Class::allocate_image_matrix(std::int32_t nx, std::int32_t ny, std::int32_t nz) {
    Dim_X = nx;
    Dim_Y = ny;
    Dim_Z = nz;
    // Always cleared: a voxel nobody has written reads as a cleared one at any size.
    Voxels.assign(voxel_total(nx, ny, nz), Voxel{});
    return 0;
}

void Segmented_Image_Class::clear_Image_Matrix() {
    std::fill(Voxels.begin(), Voxels.end(), Voxel{});
}

void Segmented_Image_Class::clear_Image_Matrix_flags() {
    for (Voxel& v : Voxels) {
        // The same flag values as in a default Voxel, while Value and Spare_Bytes stay.
        v.Flag = 0;
        v.Second_Flag = 255;
    }
}

int Segmented_Image_Class::set_flag(std::uint8_t flag) {
    for (Voxel& v : Voxels) v.Flag = flag;
    return 1;
}

void Segmented_Image_Class::calculate_max_intensity() {
    double best = 0.0;
    // Scans all of Voxels whatever the dimensions say, unlike the image volume's version.
    for (const Voxel& v : Voxels)
        if (v.Value > best) best = v.Value;
    Seg_Reals[3] = best;
}

int Segmented_Image_Class::load_object_from_stream(Record_Input& in) {
    std::int32_t nx = 0, ny = 0, nz = 0;
    std::int64_t count = 0;
    // The size check uses 4 bytes a voxel, not 10, because a record of another version is that
    // short. A real shortage of 10-byte records is found later by read_voxel_records.
    if (const int stop = read_volume_start(in, Record_Version, Voxel::Min_Record_Size, nx, ny, nz, count)) return stop;

    Segmented_Image_Class fresh;
    // The record holds neither Spare_List nor Spare_Int, so they are carried over here; otherwise
    // the final move would reset them to their defaults.
    fresh.Seg_Reals = Seg_Reals;
    fresh.Spare_List = Spare_List;
    fresh.Spare_Int = Spare_Int;
    fresh.allocate_image_matrix(nx, ny, nz);
    if (!read_voxel_records(in, fresh.Voxels)) return 1;
    in.read(fresh.Seg_Reals);
    std::int32_t n = 0;
    // A seed takes at least 32 bytes: the version, four ints and three list counts. A count the
    // bytes left cannot hold is refused before the resize.
    if (!in.read_count(n, Segment_Seed::Min_Record_Size)) return 1;
    fresh.Seeds.resize(static_cast<std::size_t>(n));
    for (Segment_Seed& seed : fresh.Seeds) {
        seed.load_object_from_stream(in);
        // The seed's own result is not needed, as another version marks damage too.
        if (in.damaged()) return 1;
    }
    *this = std::move(fresh);
    return 1;
}

int Segmented_Image_Class::save_object_to_stream(Record_Output& out) const {
    // Tested ahead of write_volume_start, which already puts the version and dimensions into the
    // stream.
    if (!Record_Output::count_fits(Seeds.size())) {
        out.mark_failure();
        return -1;
    }
    std::size_t count = 0;
    if (!write_volume_start(out, Record_Version, Dim_X, Dim_Y, Dim_Z, Voxels.size(), count)) return -1;
    std::vector<char> chunk;
    chunk.reserve(Chunk_Bytes);
    for (std::size_t i = 0; i < count; ++i) {
        const Voxel& v = Voxels[i];
        // Packed field by field, since the struct in memory also holds Spare_Bytes, which the
        // record leaves out.
        char record[Voxel::Record_Size];
        std::memcpy(record, &Voxel::Record_Version, 4);
        std::memcpy(record + 4, &v.Value, 4);
        record[8] = static_cast<char>(v.Flag);
        record[9] = static_cast<char>(v.Second_Flag);
        chunk.insert(chunk.end(), record, record + Voxel::Record_Size);
        // Flushes as soon as one more record would pass the chunk size: after 104857 records, at
        // 1048570 bytes. Chunks thus hold whole records and the reserved buffer does not grow.
        if (chunk.size() + Voxel::Record_Size > Chunk_Bytes) {
            out.write_array(chunk.data(), chunk.size());
            chunk.clear();
        }
    }
    out.write_array(chunk.data(), chunk.size());
    out.write(Seg_Reals);
    out.write_count(Seeds.size());
    for (const Segment_Seed& seed : Seeds)
        if (seed.save_object_to_stream(out) != 1) return -1;
    return 1;
}

//---- Patient record -----------------------------------------------------------------------

int Patient_Data_Class::load_object_from_stream(Record_Input& in) {
    std::int32_t version = 0;
    if (!in.read_version(version)) return 1;
    if (version != 1 && version != 2) {
        in.reject_version();
        return -1;
    }
    // Starts from the present state, so that empty strings, and Patient_Real_2 in a version 1
    // record, leave the old values standing.
    Patient_Data_Class fresh = *this;
    auto text = [&in](std::string& member) {
        std::string s = in.read_string();
        if (!s.empty()) member = std::move(s);  // length 0 keeps the member
    };
    for (std::string* t : {&fresh.Patient_Text_1, &fresh.Patient_Text_2, &fresh.Patient_Text_3,
                           &fresh.Patient_Text_4})
        text(*t);
    in.read(fresh.Patient_Real_1);
    // Version 1 has no such field; reading it regardless would shift every later field by 8 bytes.
    if (version >= 2) in.read(fresh.Patient_Real_2);
    in.read(fresh.Patient_Int);
    text(fresh.Patient_Text_5);
    text(fresh.Patient_Text_6);
    // A failed string read may look like an empty string, so damage is tested once at the end,
    // before anything is taken over.
    if (in.damaged()) return 1;
    *this = std::move(fresh);
    return 1;
}

int Patient_Data_Class::save_object_to_stream(Record_Output& out) const {
    // All six lengths are tested before the first write, which is why the results of write_string
    // below can be ignored.
    for (const std::string* t : {&Patient_Text_1, &Patient_Text_2, &Patient_Text_3, &Patient_Text_4,
                                 &Patient_Text_5, &Patient_Text_6})
        if (!Record_Output::count_fits(t->size())) {
            out.mark_failure();
            return -1;
        }
    // The writer uses the newest layout, so a record read as version 1 goes out as version 2 with
    // Patient_Real_2 included.
    out.write(Record_Version);
    for (const std::string* t : {&Patient_Text_1, &Patient_Text_2, &Patient_Text_3, &Patient_Text_4})
        out.write_string(*t);
    out.write(Patient_Real_1);
    out.write(Patient_Real_2);
    out.write(Patient_Int);
    out.write_string(Patient_Text_5);
    out.write_string(Patient_Text_6);
    return 1;
}

//---- 3-D array ------------------------------------------------------------------------------

int Matrix_3D_double::load_object_from_stream(Record_Input& in) {
    std::int32_t version = 0;
    if (!in.read_version(version)) return 1;
    if (version != Record_Version) {
        in.reject_version();
        // Returns 1 here, not -1 as the other classes do, so the damage mark is the one sign of a
        // rejected record.
        return 1;
    }
    std::int32_t dims[3] = {0, 0, 0};
    if (!in.read_array(dims, 3)) return 1;
    // Dimensions and data wait in locals until both are read, so they change together or not at
    // all. The element count is not compared with the dimensions.
    std::vector<double> data;
    if (!in.read_vector(data)) return 1;
    Dim_X = dims[0];
    Dim_Y = dims[1];
    Dim_Z = dims[2];
    Data = std::move(data);
    return 1;
}

int Matrix_3D_double::save_object_to_stream(Record_Output& out) const {
    if (!Record_Output::count_fits(Data.size())) {
        out.mark_failure();
        // The result is 1 on this path too; the failure shows in the output's mark, and nothing
        // has been written.
        return 1;
    }
    out.write(Record_Version);
    out.write(Dim_X);
    out.write(Dim_Y);
    out.write(Dim_Z);
    out.write_vector(Data);
    return 1;
}
