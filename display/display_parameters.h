#pragma once
// Every setting that shapes the 3D map view, and the colour palettes with the reader of
// the palette file. One record lives in the 3D panel for the life of the main window;
// the drawing reads it on every frame and many commands write its fields directly.

#include <array>
#include <filesystem>

class User_Interaction;

// A palette: 256 entries of red, green, blue, each 0 to 255 (not clamped). Entry 0 is
// the colour of the range maximum, entry 255 of the minimum.
using Palette_Table = std::array<std::array<double, 3>, 256>;

// Values of Palette_Type.
inline constexpr int PALETTE_THERMAL = 0;
inline constexpr int PALETTE_WHITE_RED = 1;
inline constexpr int PALETTE_ENTRIES = 256;
// The thermal palette in the program folder: 768 numbers 0-255 separated by white space
// (usually 256 lines "R G B"), entry 0 first, no header.
inline constexpr const char* PALETTE_FILE_NAME = "Thermal_Palette.inc";

class OpenGL_Panel_Display_Parameters_class {
public:
    double Near_Plane = static_cast<double>(0.1f);  // near clipping distance; nearest pickable triangle
    double Far_Plane = 12200.0;                    // far clipping distance; farthest pickable triangle
    int Pan_X = 0;                                 // eye-space translation after the rotation
    int Pan_Y = 0;
    bool Rotating = false;                         // a left-button rotation drag is under way
    double Zoom_Z = -130.0;                        // eye-space z translation (camera distance, negative)
    int Font_ID = 8;                               // 4 Times Roman 10, 5 Times Roman 24, 7 Helvetica 12, 8 Helvetica 18
    double Text_Distance = 1.0;                    // texts' distance from the surface along the normal
    double Data_Point_Size = 1.0;                  // data point sphere radius; other markers are multiples
    bool Draw_Data_Points = true;                  // draw (and pick) data points
    bool Display_Data_Point_Names = false;
    bool Auto_Data_Point_Size = true;              // Data_Point_Size follows the map extent
    int Data_Point_Size_Factor = 80;               // 0-100, scales the automatic size
    double Background = 1.0;                       // 0 black (white text), 1 white (black text)
    bool Display_Pointing_Cross = true;
    bool Display_Labels = true;                    // draw (and pick) labels
    double Label_Sphere_Factor = 3.0;              // label sphere radius / Data_Point_Size
    bool Display_Images = true;
    bool Limit_Image_Display_Bottom = false;
    bool Limit_Image_Display_Top = false;
    bool Remove_Blue_Background = false;
    bool Remove_Green_Background = false;
    double Image_Limit_Level = 0.0;                // y that splits the map for the two limit flags
    bool Display_17_LV_Markers = true;
    bool Display_Segment_Names = true;             // the segments' names at their centres
    Palette_Table Palette{};                       // the current palette, all 0 until one is set
    Palette_Table Palette_As_Read{};               // the thermal palette as read from the file
    Palette_Table Thermal_Palette{};               // the thermal palette that type 0 copies
    int Palette_Type = PALETTE_THERMAL;
    double Alpha = 1.0;                            // alpha of every colour drawn in 3D and of the bar
    bool Display_Normals = false;
    bool Display_Geometry_Nodes = false;
    bool Display_Edges = false;
    int Line_Thickness = 1;                        // contour line width
    bool Display_Paths = true;
    double Ablation_Point_Size = 1.0;
    bool Display_Ablation_Points = true;
    bool Display_Registration_Points = true;
    bool Display_Point_Cloud = true;
    bool Display_Arrows = false;
    double Arrow_Thickness = 0.15;                 // arrow shaft radius
    double Arrow_Scaling = 0.1;                    // arrow length per unit of "Transfer entropy Amp"
    double Perpendicular_Shift = 1.0;              // arrow start offset along the node normal

    // By Palette_Type: 0 copies Thermal_Palette into Palette, 1 fills Palette with the
    // white-to-red ramp (255, 255 - i, 255 - i); any other type leaves Palette alone.
    void set_palette();

    // Reads folder / PALETTE_FILE_NAME into Palette_As_Read (numbers with '.', whatever
    // the locale), copies it into Thermal_Palette and Palette and sets type 0; result 1.
    // A short or malformed file leaves the entries it did not reach at 0, without a
    // message. A file that cannot be opened: the message "\n Error : can't open
    // 'Thermal_Palette.inc' file." through ui, the tables untouched, result -1.
    int Read_Palette(const std::filesystem::path& folder, User_Interaction& ui);
};
