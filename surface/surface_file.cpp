// The single-surface file: one surface record.

#include "surface/surface_file.h"

#include "model/record_stream.h"
#include "numerics/file_utils.h"
#include "numerics/user_interaction.h"
#include "surface/file_input_buffer.h"
#include "surface/surface.h"

#include <istream>
#include <string>

int save_surface_file(const Surface_Class& map, const std::string& path, User_Interaction& ui) {
    const std::string error = write_file_atomically(path, [&](std::ostream& stream) {
        Record_Output out(stream);
        return map.save_object_to_stream(out, &ui) == 1;
    });
    if (!error.empty()) {
        ui.message("Unable to save surface file: " + path + "\n" + error);
        return -1;
    }
    return 1;
}

int load_surface_file(const std::string& path, Surface_Class& map, User_Interaction& ui) {
    File_Input_Buffer buffer;
    if (!buffer.open(path)) return -1;
    std::istream file(&buffer);
    // A file that does not start with the tag is refused by the record reader with its own
    // message; only a damaged surface record leaves the report to the caller.
    const bool tagged = Record_Input(file).read_string() == Surface_Class::Record_Tag;
    file.clear();
    file.seekg(0);
    Record_Input in(file);
    Surface_Class fresh;
    if (fresh.load_object_from_stream(in, &ui) != 1 || in.damaged()) return tagged ? -2 : -3;
    map = std::move(fresh);
    return 1;
}
