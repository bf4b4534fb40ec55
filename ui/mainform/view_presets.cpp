/*
 * Gives the orientations as an ordered list with the NavX preset at its front; for source 1 with
 * ap true that is {NavX_AP, CARTO_AP}.
 */
#include "ui/mainform/view_presets.h"

#include "surface/surface.h"

std::vector<View_Preset> view_presets_for(int source, bool ap) {
    const View_Preset navx = ap ? View_Preset::NavX_AP : View_Preset::NavX_PA;
    switch (source) {
        case MAPPING_SYSTEM_ORIGIN_CARTO: return {navx, ap ? View_Preset::CARTO_AP : View_Preset::CARTO_PA};
        case MAPPING_SYSTEM_ORIGIN_UNDEFINED:
        case MAPPING_SYSTEM_ORIGIN_NAVX: return {navx, navx};
        case MAPPING_SYSTEM_ORIGIN_RHYTHMIA: return {navx, ap ? View_Preset::Rhythmia_AP : View_Preset::Rhythmia_PA};
        default: return {navx};
    }
}
