#pragma once
// The open study: its maps (held by value, in load and import order), the study-wide
// annotation parameters, the surface ECG leads and the selection of the current map.
// Split by topic: selection checks, nearest node, display range and new maps in
// study.cpp; the workspace file in study_workspace.cpp.

#include "model/computational_module.h"
#include "model/electrogram.h"
#include "model/volume_records.h"
#include "numerics/numerical_library.h"
#include "surface/surface.h"

#include <array>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

class User_Interaction;

// Result of the study file readers.
using WORKSPACE_LOAD_RESULT = int;
inline constexpr WORKSPACE_LOAD_RESULT WORKSPACE_LOADED = 1;
inline constexpr WORKSPACE_LOAD_RESULT WORKSPACE_CANNOT_OPEN = -1;
inline constexpr WORKSPACE_LOAD_RESULT WORKSPACE_DAMAGED = -2;
inline constexpr WORKSPACE_LOAD_RESULT WORKSPACE_UNSUPPORTED_VERSION = -3;
// The file does not begin with the workspace signature: it is no workspace at all (a
// batch skips it). A file too short to hold the signature counts as damaged.
inline constexpr WORKSPACE_LOAD_RESULT WORKSPACE_NOT_A_WORKSPACE = -4;

// First field of a workspace file (bytes c6 a7 00 18 c7 b3 b5 40).
inline constexpr double WORKSPACE_SIGNATURE = 5555.77771;
// First field of the earlier product's study files.
inline constexpr double EARLIER_PRODUCT_SIGNATURE = 5555.7777;
// Whether the file begins with that signature: false for a file that cannot be opened or
// is shorter than it. A batch of the earlier product's studies skips the other files.
bool starts_with_earlier_product_signature(const std::string& path);

class STUDY_Class {
public:
    static constexpr int ECG_LEADS = 12;
    static constexpr std::int32_t Workspace_Version = 3;

    //---- Members in declaration order ------------------------------------------------
    Computational_Module_Class Computational_Module;
    Tamrel_Numerical_Library Numerical_Library;
    // Folder or file the data were imported from (8-bit bytes); the imports' descriptions
    // call it Source_Data_Folder: this member.
    std::string Import_Source_Path;
    std::string Study_File_Name;     // the workspace file last saved or loaded (8-bit bytes)
    Image_Matrix_Class Image_Volume;
    Segmented_Image_Class Volume_Segmentation;
    Patient_Data_Class Patient_Data;
    std::vector<Surface_Class> Surfaces;
    std::int32_t Current_Surface = -1;  // -1 = none
    double Min_Value = 1000000.0;       // display range of the current value over the shown maps
    double Max_Value = -1000000.0;
    std::array<Electrogram, ECG_LEADS> ECG_Signals;
    double ECG_Sampling_Rate = 2034.5;  // Hz
    std::int32_t ECG_Marker_Position = -1;

    //---- Run-time members (not stored) -----------------------------------------------
    std::int32_t Previous_Surface = -1;  // current map at the last press in the 3D view

    //---- Selection checks (no side effects) ------------------------------------------
    // Surfaces is not empty and Current_Surface, taken as unsigned, is below its size.
    bool is_current_surface_in_range() const;
    bool is_valid_data_point_set_selected() const;
    bool is_valid_data_point_selected() const;
    // The current map's current data point, or null without a valid selection.
    const Data_Point* current_data_point() const;
    // The map and set checks, and the current value kind indexes the map's value kinds.
    bool is_valid_current_value_selected() const;
    // Current_Surface when it is valid; otherwise shows "Current_Surface out of range in
    // STUDY module. Set to 0." (through ui when given), sets it to 0 and returns 0.
    int get_current_surface_ptr(User_Interaction* ui = nullptr);

    // Position of the node nearest to (x, y, z) over all maps (removed nodes included;
    // ties keep the earlier map and node). Outputs untouched when no map has a node.
    void get_coordinates_of_nearest_surface_point(double x, double y, double z, double& out_x, double& out_y,
                                                  double& out_z) const;
    // Min_Value and Max_Value over the maps whose Display_Geometry_Flag is set, each map's
    // range of its current value recomputed first; 1e6 and -1e6 with no such map.
    void compute_min_max_values();
    // Appends a map named `name` holding one empty set "Base data points set".
    void add_empty_surface(const std::string& name);

    //---- Workspace file ---------------------------------------------------------------
    // Writes the whole study as a version-3 workspace file, replacing `path` atomically.
    // 1 written (Study_File_Name := path); -1 when it cannot be written: the message
    // "Unable to save study file: " with the path and the reason goes to ui, the old
    // file and Study_File_Name are untouched.
    int save_study(const std::string& path, User_Interaction& ui);
    // Replaces the maps with those of a workspace file; WORKSPACE_LOAD_RESULT. Anything
    // but 1 leaves the study exactly as it was.
    WORKSPACE_LOAD_RESULT load_study(const std::string& path, User_Interaction& ui);
    // Appends the first map of a version-3 workspace file after the study's last map;
    // WORKSPACE_LOAD_RESULT, the study unchanged unless 1.
    WORKSPACE_LOAD_RESULT load_study_append2nd_one(const std::string& path, User_Interaction& ui);

    // The same on streams; `path` is the name the file was opened under. The stream
    // forms neither open nor replace files.
    bool save_study_to_stream(std::ostream& out, const std::string& path, User_Interaction& ui) const;
    WORKSPACE_LOAD_RESULT load_study_from_stream(std::istream& in, User_Interaction& ui);
    WORKSPACE_LOAD_RESULT append_study_from_stream(std::istream& in, User_Interaction& ui);

    //==== Map initialisation ====================================================

    // After a workspace load: map 0 current, the first map displayed, every map
    // initialised (initialize_surface; a map refused for an invalid triangle is
    // logged to the progress window and left as it is), then the study range
    // recomputed. Without maps: Current_Surface 0 and the range +-1,000,000.
    void post_study_load_processing(User_Interaction* ui = nullptr);

    //==== Centring and 17-segment segmentation ==================================
    // Centres maps first to last (inclusive) together: the mean position of all their
    // nodes is subtracted from their nodes, data points (kept and removed), ablation
    // points, labels and markers and from their Centering_Offset, then each map's segment
    // centres are recomputed (500). Nodes that are not finite do not count. Nothing unless
    // 0 <= first <= last < number of maps and the maps hold at least one finite node.
    void center_geometries(int first, int last);

    // The 17-segment polar layout of a left-ventricle map. The walls painted with the
    // segments "LV_Anterior", "LV_Lateral" and "LV_Septal" (bounded by the LV landmark
    // paths, which must be computed) are laid onto a flat wheel of radius 50 divided into
    // "S1" to "S17": a wall node's radius is its walk length to the apex over that plus
    // its distance to the wall's base path, its angle its share of the distances to the
    // wall's two side paths within the wall's third of the wheel. Every node gets the
    // wheel's segment in Polar_Segment_Id, every triangle its first node's (or -1 when
    // none of its nodes has a positive one), the result is smoothed, segment centres are
    // recomputed and "Segmented areas" becomes current. Segment ids come from `segments`
    // (a missing name is added there). The wheel is a local map: the study's maps are
    // never added to. Progress goes to ui, and "Apex_Dist+dp_to_base == 0 in 17segments
    // marking." is shown for a wall node at the apex and on the base path. True when the
    // map was marked; false, with nothing changed, for an invalid map index or (with a
    // message naming them) when the apex or a base junction is not set.
    bool perform_17_nuclear_segmentation(User_Interaction* ui, int map, class Segments_List_Class& segments);
    // The names of the landmarks the 17 segments need (apex, the three base junctions)
    // that the map lacks (not a node of the map), in landmark order.
    static std::vector<std::string> missing_17_segment_landmarks(const Surface_Class& lv);
    // The wheel's segment number (1 to 17) of a triangle centred at (x, 0, z); -1 on a
    // ring or sector boundary.
    static int polar_segment_number(double x, double z);
    // Segment name / id of the first triangle around a node of the current map (the map
    // argument is not used). "" / -1 without a valid current map, for a node outside it
    // or one without a triangle; an id the list lacks is named "Not_Recognized".
    std::string get_segment_name_at_given_node(int map, int node, const class Segments_List_Class& segments) const;
    int get_segment_id_at_given_node(int map, int node) const;

    //==== Inter-chamber coherence (study_inter_chamber.cpp) ======================
    // "Inter-chamber coherence" (empty unit, a data point value) on every point of set 0
    // of map a: the largest 1:1 phase synchronisation at lag 0 of its roving phase with
    // that of the points 0, 20, 40, ... of set 0 of map b, and 0 when none is above 0 (a
    // point without phase gets 0). Nothing unless both maps exist and set_a and set_b
    // index the sets of map a, nor when map b has no set; set 0 is used whatever they
    // are. Not projected onto the nodes. The base cycle length is not read. The pairs
    // run on map a's Egm_Maps_Threads workers; the result is the same for any number.
    void calculate_inter_chamber_coherence_map(int a, int b, int set_a, int set_b, double base_cycle_length_ms,
                                               User_Interaction* ui = nullptr);
    // Every how many points of map b a point of map a is compared with.
    static constexpr int INTER_CHAMBER_PARTNER_STEP = 20;

    //==== Earlier product's study files =========================================

    // Earlier product's (Dravo) study files: results as load_study.
    WORKSPACE_LOAD_RESULT load_dravo_study(const std::string& path, User_Interaction& ui);
    WORKSPACE_LOAD_RESULT load_dravo_study_append2nd_one(const std::string& path, User_Interaction& ui);
    WORKSPACE_LOAD_RESULT load_dravo_study_from_stream(std::istream& in, User_Interaction& ui);
    WORKSPACE_LOAD_RESULT append_dravo_study_from_stream(std::istream& in, User_Interaction& ui);

    //==== Map-to-map registration and ray projection =============================
    // One marker fitting step: map `moving` turns (about the origin, by 1e-5 |T| about
    // minus the markers' mean torque T) and then shifts by 0.005 times the summed pulls
    // 5 (marker - base marker), so that its markers A, B, C approach those of `base`. All
    // its nodes (removed ones too), data points, ablation points and markers move; a
    // companion whose flag is set moves the same way, without its ablation points.
    // Normals are untouched. The caller guarantees both maps and all six markers.
    void perform_one_step_of_triangles_fitting(int base, int moving, int companion1, bool move_companion1,
                                               int companion2, bool move_companion2);
    // Corresponding_Node of every node of map a := its partner in map b within d
    // (registration::corresponding_nodes). Nothing for an invalid index or an empty map a.
    void find_corresponding_nodes_in_2_geometries(int a, int b, double max_distance);
    // Runs the partner search, then mean, sample SD and median of the distances from each
    // partnered node of a to every non-removed triangle around its partner in b; all 0
    // for no distance. Outputs untouched for an invalid index. Returns the number of
    // distances (0: no node of a has a partner, and the outputs are no measure).
    std::size_t get_mean_distance_between_geometries(int a, int b, double& mean, double& sd, double& median,
                                              double max_distance);
    // One whole-cloud step after the partner search on (base, moving): base node n with
    // partner c pulls with F = -k (P_n - P_c), kept as floats in n's Normal (the caller
    // recomputes the base normals); the moving map's non-removed nodes, data points,
    // ablation points and markers turn by dtM |T| about minus T = sum (P_n - g) x F / N_base
    // about the axis through g, the centre of the moving map's non-removed nodes, and shift
    // by dtF sum F / N_base; the step is the same wherever both maps lie. Companions move
    // the same way (without ablation points). Nothing when either map has no live node.
    // False, and nothing moved, when a force would pass the float it is kept in or a moved
    // coordinate would stop being finite (the forces found so far are in the normals).
    bool one_step_of_whole_cloud_fitting(int base, int moving, int companion1, bool move_companion1, int companion2,
                                         bool move_companion2, double spring_constant, double dtF, double dtM);
    // Marks the target's triangles covered by the source (registration::ray_projection_matches):
    // value kind `value_name` (added when absent) := 1 or 0 at the triangle's nodes for
    // `point_set` (none written for a negative set), matched source triangle into the
    // nodes' Projected_Triangle and the triangle's Projection_Result; higher triangles
    // overwrite shared nodes. Progress goes to ui. Returns value_name; nothing is written
    // for an invalid map index.
    std::string project_surface_onto_other_surface_ray_intersection_as_value(int source, int target, double tolerance,
                                                                             int point_set,
                                                                             const std::string& value_name,
                                                                             User_Interaction& ui,
                                                                             bool both_directions);
};
