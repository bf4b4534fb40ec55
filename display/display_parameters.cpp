/*
 * Keeps the palette in use apart from the thermal table it may be copied from, so a change to the
 * ramp and back needs no second reading of the file. Until a file has been read, choosing the
 * thermal type gives an all-black palette.
 */
#include "display/display_parameters.h"

#include "numerics/user_interaction.h"
#include "surface/file_input_buffer.h"

#include <istream>
#include <locale>

void OpenGL_Panel_Display_Parameters_class::set_palette() {
    if (Palette_Type == PALETTE_THERMAL) {
        Palette = Thermal_Palette;
    } else if (Palette_Type == PALETTE_WHITE_RED) {
        for (int i = 0; i < PALETTE_ENTRIES; ++i) {
            // Entry 0 is white and entry 255 pure red, so uninverted the range maximum is drawn
            // white.
            const double fade = 255.0 - i;
            Palette[static_cast<std::size_t>(i)] = {255.0, fade, fade};
        }
    }
}

int OpenGL_Panel_Display_Parameters_class::Read_Palette(const std::filesystem::path& folder,
                                                        User_Interaction& ui) {
    File_Input_Buffer buffer;
    if (!buffer.open((folder / PALETTE_FILE_NAME).string())) {
        ui.message("\n Error : can't open 'Thermal_Palette.inc' file.");
        return -1;
    }
    std::istream in(&buffer);
    in.imbue(std::locale::classic());
    Palette_As_Read = Palette_Table{};
    for (auto& entry : Palette_As_Read)
        for (double& component : entry) {
            double value = 0.0;
            // Leaves only the inner loop, but the stream stays failed, so each later entry stops
            // at its first read and keeps its zeros.
            if (!(in >> value)) break;
            component = value;
        }
    Thermal_Palette = Palette_As_Read;
    Palette_Type = PALETTE_THERMAL;
    Palette = Thermal_Palette;
    return 1;
}
