#pragma once
// Which preset orientations the "AP view" and "PA view" buttons load, by the mapping
// system a map came from. No Qt here.

#include <vector>

enum class View_Preset { NavX_AP, NavX_PA, CARTO_AP, CARTO_PA, Rhythmia_AP, Rhythmia_PA };

// The presets loaded, in order, for a map of the given source: the NavX one first, then
// CARTO (1), NavX again (0 and 2) or Rhythmia (3); other sources (Acutus, 4, included)
// keep the NavX one.
std::vector<View_Preset> view_presets_for(int mapping_system_source, bool anterior_posterior);
