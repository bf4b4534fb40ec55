// The six fixed view orientations, and the data point size and zoom that follow the
// map extents after a load or an import.

#include "display/opengl_panel_base.h"

#include "surface/study.h"

#include <algorithm>

namespace {

// LastRot, ThisRot and the upper 3x3 of Transform (ThisRot times a scale just above 1,
// which later drags keep), each in storage order (column-major).
struct View_Preset {
    float Last[9];
    float This[9];
    float Transform[9];
};

constexpr View_Preset CARTO_AP = {
    {0.968588f, -0.156441f, -0.193297f, 0.161054f, 0.986911f, 0.00828835f, 0.189471f, -0.039159f, 0.981106f},
    {0.98528f, -0.162059f, 0.0544185f, 0.152528f, 0.977117f, 0.148251f, -0.0771987f, -0.137768f, 0.987452f},
    {0.985334f, -0.162068f, 0.0544215f, 0.152537f, 0.97717f, 0.148259f, -0.0772029f, -0.137775f, 0.987506f}};
constexpr View_Preset CARTO_PA = {
    {-0.953097f, -0.204373f, 0.223245f, -0.240988f, 0.958676f, -0.15121f, -0.183117f, -0.197917f, -0.962964f},
    {-0.942755f, -0.216154f, 0.25395f, -0.249204f, 0.96266f, -0.10575f, -0.221609f, -0.162981f, -0.96142f},
    {-0.942832f, -0.216172f, 0.25397f, -0.249224f, 0.962739f, -0.105758f, -0.221627f, -0.162994f, -0.961498f}};
constexpr View_Preset NAVX_AP = {
    {0.999368f, -0.0323501f, 0.0147354f, 0.0151443f, 0.0124302f, -0.999808f, 0.0321607f, 0.9994f, 0.0129118f},
    {0.999948f, 0.00398936f, -0.00943229f, -0.00940014f, -0.00798492f, -0.999924f, -0.00406445f, 0.999961f,
     -0.00794745f},
    {0.999975f, 0.00398947f, -0.00943255f, -0.0094004f, -0.00798514f, -0.999951f, -0.00406456f, 0.999988f,
     -0.00794767f}};
constexpr View_Preset NAVX_PA = {
    {-0.999882f, 0.0152847f, -0.001657f, -0.00209034f, -0.0283749f, 0.999595f, 0.0152316f, 0.999481f, 0.028404f},
    {-0.999966f, 0.000840668f, 0.00824017f, 0.00821256f, -0.0287223f, 0.999553f, 0.00107703f, 0.999588f,
     0.0287149f},
    {-0.999971f, 0.000840672f, 0.00824021f, 0.0082126f, -0.0287225f, 0.999558f, 0.00107704f, 0.999592f,
     0.028715f}};
constexpr View_Preset RHYTHMIA_AP = {
    {-0.996682f, 0.0809881f, 0.00817254f, 0.0813403f, 0.994745f, 0.0621784f, -0.00309376f, 0.0626372f, -0.998033f},
    {-0.995245f, 0.0624967f, -0.0747189f, 0.0717065f, 0.989215f, -0.12772f, 0.0659311f, -0.13247f, -0.988993f},
    {-0.995305f, 0.0625005f, -0.0747234f, 0.0717108f, 0.989275f, -0.127727f, 0.0659351f, -0.132478f, -0.989053f}};
constexpr View_Preset RHYTHMIA_PA = {
    {0.976758f, 0.18704f, -0.104695f, -0.156678f, 0.956327f, 0.24676f, 0.146277f, -0.224621f, 0.963406f},
    {0.968739f, 0.219304f, -0.115982f, -0.194507f, 0.961602f, 0.193621f, 0.15399f, -0.165009f, 0.974198f},
    {0.968815f, 0.219321f, -0.115991f, -0.194522f, 0.961678f, 0.193636f, 0.154002f, -0.165022f, 0.974274f}};

void load_preset(OpenGL_Panel_Base& panel, const View_Preset& v) {
    for (int i = 0; i < 9; ++i) {
        panel.LastRot.m[i] = v.Last[i];
        panel.ThisRot.m[i] = v.This[i];
    }
    for (float& x : panel.Transform.m) x = 0.0f;
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) panel.Transform.m[4 * c + r] = v.Transform[3 * c + r];
    panel.Transform.m[15] = 1.0f;
}

// Extents of the study's last map (every map is visited; the last one's are kept).
bool last_map_extents(const STUDY_Class* study, double& dx, double& dy, double& dz) {
    if (!study || study->Surfaces.empty()) return false;
    for (const Surface_Class& map : study->Surfaces) map.get_surface_dimensions(&dx, &dy, &dz);
    return true;
}

}  // namespace

void OpenGL_Panel_Base::set_CARTO_AP_view() { load_preset(*this, CARTO_AP); }
void OpenGL_Panel_Base::set_CARTO_PA_view() { load_preset(*this, CARTO_PA); }
void OpenGL_Panel_Base::set_NavX_AP_view() { load_preset(*this, NAVX_AP); }
void OpenGL_Panel_Base::set_NavX_PA_view() { load_preset(*this, NAVX_PA); }
void OpenGL_Panel_Base::set_Rhythmia_AP_view() { load_preset(*this, RHYTHMIA_AP); }
void OpenGL_Panel_Base::set_Rhythmia_PA_view() { load_preset(*this, RHYTHMIA_PA); }

void OpenGL_Panel_Base::autoscale_data_point_size() {
    auto& p = Display_Parameters;
    double dx = 0.0, dy = 0.0, dz = 0.0;
    if (!p.Auto_Data_Point_Size || !last_map_extents(Study, dx, dy, dz)) return;
    const double size = (p.Data_Point_Size_Factor * 3) / 100.0 * ((dx + dy + dz) / 3.0) / 250.0;
    if (size > 0.0 && size < 20.0) p.Data_Point_Size = size;
}

// The largest extent over the maps whose surface is shown, so that every shown map fits
// (the last map alone, often the smallest of a folder, would leave the others cut). The
// distance fits the extent into the view's height; a view narrower than it is tall shows
// less across than up, so the distance grows by height / width and the map fits across too.
void OpenGL_Panel_Base::set_initial_zoom_in_3D_panel() {
    if (!Study || Study->Surfaces.empty()) return;
    double m = 0.0;
    for (const Surface_Class& map : Study->Surfaces) {
        if (!map.Display_Surface_Flag) continue;
        double dx = 0.0, dy = 0.0, dz = 0.0;
        map.get_surface_dimensions(&dx, &dy, &dz);
        m = std::max({m, dx, dy, dz});
    }
    if (m <= 0.0) return;
    Display_Parameters.Zoom_Z = m * -584.0 / 465.0;
    if (Viewport_Width > 0 && Viewport_Height > Viewport_Width)
        Display_Parameters.Zoom_Z *= static_cast<double>(Viewport_Height) / static_cast<double>(Viewport_Width);
}
