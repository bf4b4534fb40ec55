#pragma once
// Stateless string, path and file helpers, the string field of the binary records,
// the typed-variables and comma-separated text formats. Any instance serves to call
// them; streams are passed by pointer and stay open, owned by the caller.
// The string-grid and combo-box helpers live in ui/forms/grid_tools.h (they need Qt).

#include <iosfwd>
#include <string>
#include <vector>

using Row_vec = std::vector<std::string>;

class Utils_Tools {
public:
    //==== Binary stream fields and text files ==================================

    // String field: int32 count, then the bytes. Both writers write the same field.
    void save_String_to_File(std::ostream* out, const std::string& text) const;
    void save_std_string_to_File(std::ostream* out, const std::string& text) const;
    // 8-bit reader: a count <= 0 gives "" (4 bytes consumed). Byte reader: a negative
    // count, or one beyond the bytes left, gives "" and sets the stream's failbit.
    // Neither reader allocates more than the bytes actually present.
    std::string load_String_from_File(std::istream* in) const;
    std::string load_std_string_from_File(std::istream* in) const;



    //==== end of binary stream fields and text files ===========================



    //==== String and path helpers ==============================================



    //==== end of string and path helpers =======================================



    //==== Channel, catheter and map-name helpers ===============================



    //==== end of channel helpers ===============================================
};
