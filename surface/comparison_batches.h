#pragma once
// The rows of the map comparison batches: node by node between two registered maps of one
// study (with the pulmonary-vein region flags and the high-pattern fields), the AcQMap
// and NavX overlap rows of one projected map pair, and the per-triangle and per-ablation
// point rows of the projection of every map onto map 0. Each writes into a row sink; the
// command collects a case's rows and keeps them only when the case succeeds.

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "surface/table_row_sink.h"

class STUDY_Class;
class Surface_Class;
class Segments_List_Class;
class User_Interaction;

//==== Point-by-point comparison of two maps ======================================

// The fixed start of the comparison table's header.
inline constexpr const char* POINT_BY_POINT_HEADER_START = "Map_Name,Patient_Id,Group_Tag,Map_Number,Distance_between_points,";

// The rest of the header for the maps map1 and map2 (both valid): "Map1_" + kind + ","
// per kind of map1 except "Segmented areas", "Map1_LA_PVs_region_flag,", the same for
// map2, the 18 high-pattern columns High_LIA_5_perc ... High_F_30_perc, then "\n".
std::string point_by_point_header_tail(const STUDY_Class& study, int map1, int map2);

// 1 when the first triangle around the node lies in a segment named "LAA_Appendage",
// "LSPV", "LIPV", "RIPV", "RSPV", "RCPV" or "LCPV"; 0 otherwise, also for a node without
// triangles or whose first triangle index is not a triangle of the map.
int pv_region_flag(const Surface_Class& map, int node, const Segments_List_Class& segments);

// The map's absolute cutoffs of the high-pattern fields: for LIA, LRA and Focal, the
// cutoff of the target %time drops 5, 10, ..., 30 over the whole recording (the search
// leaves no deleted marks behind).
std::array<int, 18> high_pattern_cutoffs(Surface_Class& map);

// One row per node n of map1 (in index order) whose partner c on map2 within
// max_distance exists: map1's name, the three name fields, |P_n - P_c|, n's values of
// set 0 (kinds in list order, "Segmented areas" left out), n's PV region flag, the same
// for c on map2, and with high_columns the 18 fields "1" / "0" (the node's "AcQmap K"
// value above the K cutoff of each drop). Node values are written as they are. The
// partner search sets map1's Corresponding_Node. The caller guarantees both maps.
void perform_point_by_point_maps_comparison(STUDY_Class& study, Table_Row_Sink& rows, int map1, int map2,
                                            const std::string& patient_id, const std::string& group_tag,
                                            const std::string& map_number, double max_distance, bool high_columns,
                                            const Segments_List_Class& segments);

//==== Shared preparation ==========================================================

// The node value kind of the ray projections.
inline constexpr const char* GEOMETRIC_PROJECTION_KIND = "Geometric_Projection";
// Maps above this many triangles are decimated towards it when a batch downsamples.
inline constexpr int DOWNSAMPLE_TRIANGLES = 10000;

// Every map of more than DOWNSAMPLE_TRIANGLES triangles decimated with the ratio
// DOWNSAMPLE_TRIANGLES / triangles (a real) by the program folder's decimation program,
// which carries the segments, removed marks and node values of the old mesh over (see
// downsample_mesh); then every data point set is linked to the new nodes (set 0 last),
// with the points' segments, the segment centres and the value ranges. The values stay
// those carried: projecting the points again would go through a linking radius chosen
// for the old nodes. A replaced map 0 or 1 loses its occurrence lists (their node flags
// belong to the old nodes): a progress line names it. A failed decimation leaves its map
// as it was, with its message on ui. Returns which maps were replaced.
std::vector<bool> downsample_large_maps(STUDY_Class& study, const std::filesystem::path& program_folder,
                                       User_Interaction& ui);

//==== AcQMap and NavX overlap ===================================================

inline constexpr const char* LARA_OVERLAP_HEADER =
    "FileName,Ablation_Stage,Chamber,S1S2,Distance_mm,"
    "AcQMap_Segment,AcQMap_Focal,AcQMap_LRA,AcQMap_LIA,AcQMap_Mean_AFCL,AcQMap_Inter_chamber_coherence,"
    "AcQMap_Intra_chamber_coherence,"
    "NavX_Segment,NavX_rov_LAT,NavX_peak2peak,NavX_peak_neg,NavX_Velocity_based_on_rov LAT";

struct LARA_Overlap_Options {
    double Drop_Percent = 30.0;  // relative %time drop of the pattern cutoffs
    double Tolerance = 20.0;     // mm, of the ray projections
    bool Downsample = false;
    bool Smooth_Normals = false;
    bool LA_Only = false;        // maps AqTrack LA, AqTrack RA, NavX LA (else NavX RA too)
    std::filesystem::path Program_Folder;  // of the decimation program
};

// One study of the overlap batch made ready (maps 0 AqTrack LA, 1 AqTrack RA, 2 NavX LA,
// 3 NavX RA; the caller guarantees them): LIA then LRA cutoffs on the AcQMap maps,
// optional downsampling, normals of maps 0 and 1 (smoothed with 10 mm when asked), "rov
// LAT" smoothed (10 mm), interpolated and its conduction velocity on the NavX maps, and
// each NavX map ray-projected onto its AcQMap partner (RA first). The LA only version
// cuts map 0, prepares map 2 and projects 2 onto 0. The cutoffs come first: they read
// the pattern flags of the recorded nodes, which a decimated mesh no longer has; their
// thresholded maps reach the new nodes with the values carried from the old ones.
void prepare_LARA_overlap_study(STUDY_Class& study, const LARA_Overlap_Options& options, User_Interaction& ui);

// One row per projected node n of map A (index order): skipped when removed, when A has
// no "Geometric_Projection" kind, when n belongs to no triangle, when its Projected_Triangle
// is no triangle of B or that triangle's first node v no node of B. The row: the four name
// fields, |P_n - P_v|, n's segment, n's AcQMap values, v's segment, v's NavX values (set 0;
// a kind the map lacks is 0, NO_VALUE an empty cell).
void perform_LARA_NavXAqtrack_overlap_analysis(const STUDY_Class& study, Table_Row_Sink& rows,
                                               const std::string& file_name, const std::string& ablation_stage,
                                               const std::string& chamber, const std::string& s1s2, int acqmap_map,
                                               int navx_map, const Segments_List_Class& segments);

//==== Projection of every map onto map 0 ==========================================

inline constexpr const char* PROJECTION_GEOMETRY_HEADER_START = "FileName,Triangle_Id,Segment_Name,Triangle_Area_cm2,";
inline constexpr const char* PROJECTION_ABLATION_HEADER_START =
    "FileName,Abl_Point_Id,Abl_Point_Hash_Id,Abl_Point_ID2_Id,FTI,x,y,z,Region_Name,Ablation_Time,"
    "GeneratorMedianPower_W,AverageForce,DirectSenseImpedanceBase_Ohm,"
    "DirectSenseImpedanceMin_Ohm,DirectSenseImpedanceDrop_Ohm,";

// The value columns (map 0's kinds except "Segmented areas" and "Geometric_Projection")
// and the flag columns ("<Surface_Name>_Flag," of every map k >= 1), for both headers.
std::string projection_header_columns(const STUDY_Class& study);

// Every map gets the kind "Geometric_Projection"; after the optional downsampling and
// map 0's normals (smoothed with 10 mm when asked), every triangle of map 0 gets one
// Map_Projection_Flags entry per map: 0 for map 0, for k >= 1 the triangle of map k its
// ray projection matched (-1 none). Map 0's values are then interpolated (set 0), unless
// it was decimated (it holds the values carried from its old nodes).
void project_all_maps_onto_first(STUDY_Class& study, double tolerance, bool downsample, bool smooth_normals,
                                 const std::filesystem::path& program_folder, User_Interaction& ui);

// One row per triangle of map 0: base name, index, segment name, area, the mean of each
// value column over the three nodes (empty when a node holds NO_VALUE), the flags.
void projection_geometry_rows(const STUDY_Class& study, Table_Row_Sink& rows, const std::string& base_name,
                              const Segments_List_Class& segments);
// One row per ablation point of map 0 not removed whose nearest node lies within
// ablation_distance: its ids, FTI, position (the second triple when its x is not 0),
// the region of the node's first triangle, its ablation measures, the node's values and
// the first triangle's flags (region of segment -1 and empty flags without a valid one).
void projection_ablation_rows(const STUDY_Class& study, Table_Row_Sink& rows, const std::string& base_name,
                              double ablation_distance, const Segments_List_Class& segments);
