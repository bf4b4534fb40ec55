#pragma once
// Texts several commands and batches ask with, as the person reads them.

inline constexpr const char* ZENTREL_STUDIES_CAPTION = "Select folder with Zentrel studies";
inline constexpr const char* DRAVO_STUDIES_CAPTION = "Select folder with Dravo studies";
inline constexpr const char* WORKSPACE_FILES_CAPTION = "Select folder with workspace files";
inline constexpr const char* CUTOFF_DROP_CAPTION = "Relative percentage drop defining cutoff threhsold?";
inline constexpr const char* CUTOFF_DROP_DEFAULT = "30";
