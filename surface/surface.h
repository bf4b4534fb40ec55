#pragma once
// One map of a study: a triangulated heart chamber (coordinates in mm) with everything
// measured or computed on it. A plain value type: every member is held by value, a copy
// is a deep copy and a move never copies a map. Members refer to each other only by
// index (-1 = none), never by pointer, so maps may be copied and reordered freely.
//
// The operations of the map are split by topic over surface/*.cpp: the range checks
// (surface_model.cpp), the surface record (surface_record.cpp), the mesh topology,
// normals and value ranges (topology.cpp), and the other topics in their own files.

#include "model/ablation_point.h"
#include "model/data_point_set.h"
#include "model/geometry_triangle.h"
#include "model/geometry_vertex.h"
#include "model/image_2d.h"
#include "model/label.h"
#include "model/phase_singularity.h"
#include "model/value_description.h"
#include "numerics/geometry_types.h"
#include "numerics/matrix_2d.h"
#include "numerics/numerical_library.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

class Record_Input;
class Record_Output;
class User_Interaction;

// Values of Surface_Class::Mapping_System_Source.
enum Mapping_System_Origin : int {
    MAPPING_SYSTEM_ORIGIN_UNDEFINED = 0,
    MAPPING_SYSTEM_ORIGIN_CARTO = 1,
    MAPPING_SYSTEM_ORIGIN_NAVX = 2,
    MAPPING_SYSTEM_ORIGIN_RHYTHMIA = 3,
    MAPPING_SYSTEM_ORIGIN_ACUTUS = 4,
};

// One crossing of an iso-level with a triangle edge.
struct Contour_Point {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double Value = 0.0;       // the level
    std::int32_t Used = 0;    // 1 once paired into a line
};

// One iso-line segment, from (x1, y1, z1) to (x2, y2, z2).
struct Contour_Line {
    double x1 = 0.0;
    double y1 = 0.0;
    double z1 = 0.0;
    double x2 = 0.0;
    double y2 = 0.0;
    double z2 = 0.0;
};

// Registration points A, B, C of a map (index 0, 1, 2): where each was marked, whether it
// is set, and the surface normal at it.
struct ABC_Registration_Markers_Class {
    std::array<Point_3D, 3> Points{};
    std::array<bool, 3> Set_Flags{false, false, false};
    std::array<Point_3D, 3> Normals{};
};

// The onset index a rebuild of the static pattern maps reads while an Onset_Index_Scope
// (surface/pattern_cutoff.h) lives. Run-time only: a copied or assigned map has none.
class Pattern_Onset_Index;
struct Onset_Index_Link {
    const Pattern_Onset_Index* Index = nullptr;
    Onset_Index_Link() = default;
    Onset_Index_Link(const Onset_Index_Link&) noexcept {}
    Onset_Index_Link& operator=(const Onset_Index_Link&) noexcept {
        Index = nullptr;
        return *this;
    }
};

// The value kind holding each triangle's segment id, which the quantitative tables and
// the comparisons leave out.
inline constexpr const char* SEGMENTED_AREAS_KIND = "Segmented areas";

class Surface_Class {
public:
    // Number of segment-centre tables (centre x, y, z and normal x, y, z).
    static constexpr int SEGMENT_CENTER_TABLES = 6;
    static constexpr int LV_LANDMARKS_NUMBER = 10;
    static constexpr int LV_SEGMENTATION_PATHS_NUMBER = 6;

    //---- Members in declaration order ------------------------------------------------
    Tamrel_Numerical_Library Numerical_Library;
    std::string Surface_Name;
    std::int32_t Reserved_Int = 0;
    std::int32_t Mapping_System_Source = MAPPING_SYSTEM_ORIGIN_UNDEFINED;
    double Data_Points_Filling_Threshold_mm = 10.0;  // linking radius, mm
    std::vector<Geometry_Vertex> Surface_Node_Set;
    std::vector<Geometry_Triangle> Triangles_Set;
    std::vector<Data_Point_Set_Class> Data_Point_Set;
    Data_Point_Set_Class Reserved_Data_Point_Set_1;  // holds the pace-mapping IS set
    Data_Point_Set_Class Reserved_Data_Point_Set_2;  // holds the pace-mapping PM set
    std::vector<Ablation_Point_Class> Ablation_Points;
    std::vector<Label_Class> Labels;
    Images_List_Class Images;
    Values_List_Class Values_List;
    std::int32_t Current_Triangle_Ptr = -1;
    std::int32_t Current_Data_Points_Set_Ptr = -1;
    std::int32_t Current_Data_Point_Ptr = -1;
    std::int32_t Current_Deleted_Data_Point_Ptr = -1;
    std::int32_t Current_Label_Ptr = -1;
    bool Display_Surface_Flag = true;
    bool Display_Geometry_Flag = true;
    Point_3D Centering_Offset{};  // sum of the centroids removed by centring, mm
    double Interpolation_Change_Threshold = 0.005;
    std::vector<Contour_Point> Contour_Points;
    std::vector<Contour_Line> Contour_Lines;
    std::vector<std::int32_t> Path_Nodes;
    std::int32_t Path_Start_Node_Ptr = -1;
    std::int32_t Path_Intermediate_Node_Ptr = -1;
    std::int32_t Path_End_Node_Ptr = -1;
    std::vector<bool> Segment_Present;  // indexed by segment id
    std::array<std::vector<double>, SEGMENT_CENTER_TABLES> Segment_Centers;  // by segment id
    // Apex; septal-anterior, septal-lateral, anterior-lateral base junctions; the three
    // apex-to-junction intermediates; anterior, septal, lateral baseline intermediates.
    std::array<std::int32_t, LV_LANDMARKS_NUMBER> LV_Landmark_Node_Ptrs{-1, -1, -1, -1, -1,
                                                                       -1, -1, -1, -1, -1};
    std::array<std::vector<std::int32_t>, LV_SEGMENTATION_PATHS_NUMBER> LV_Segmentation_Paths;
    std::vector<std::int32_t> Propagation_Front;
    ABC_Registration_Markers_Class ABC_Registration_Markers;
    Matrix_2D MPC_Matrix;  // 2 x 2 zeros
    std::vector<Phase_Singularity_Class> LIA_Occurrences;
    std::vector<Phase_Singularity_Class> LRA_Occurrences;
    std::vector<Phase_Singularity_Class> Focal_Occurrences;
    // Node-by-node geodesic distances in mm, -1 where not computed; 32-bit floats as the
    // file holds them. 2 x 2 zeros.
    Float_Matrix_2D Connectivity_Matrix;
    Recurrence_Diagram_Class Recurrence_Diagram;
    std::int32_t Recurrence_Diagram_Size = 0;

    //---- Run-time members (not stored) -----------------------------------------------
    std::int32_t Previous_Data_Point_Ptr = -1;  // current data point at the last press in the 3D view
    std::vector<Point_3D> Point_Cloud;
    // Display statistics written by the colour preparation.
    double Current_Value_Mean = 0.0;
    double Current_Value_SD = 0.0;
    double Volume_cm3 = 0.0;
    double Total_Area = 0.0;

    //---- Pace-mapping sets: the two reserved sets, so that they are saved ------------
    Data_Point_Set_Class& PaSo_IS_Data_Point_Set() { return Reserved_Data_Point_Set_1; }
    const Data_Point_Set_Class& PaSo_IS_Data_Point_Set() const { return Reserved_Data_Point_Set_1; }
    Data_Point_Set_Class& PaSo_PM_Data_Point_Set() { return Reserved_Data_Point_Set_2; }
    const Data_Point_Set_Class& PaSo_PM_Data_Point_Set() const { return Reserved_Data_Point_Set_2; }

    // Calls f(Data_Point&) for every data point of every set, kept and removed: whatever
    // moves the map moves them all, so that a point put back later lies on the map.
    template <class F>
    void for_each_data_point(F&& f) {
        for (Data_Point_Set_Class& set : Data_Point_Set) {
            for (Data_Point& p : set.Data_Points) f(p);
            for (Data_Point& p : set.Removed_Data_Points) f(p);
        }
    }

    //---- Range checks of the current-object indices (no side effects) ----------------
    // 0 <= Current_Data_Points_Set_Ptr < number of sets.
    bool data_points_set_ptr_in_range() const;
    // The set check, and 0 <= Current_Data_Point_Ptr < points of the current set.
    bool data_point_ptr_in_range() const;
    // The set check, and 0 <= Current_Deleted_Data_Point_Ptr < removed points of the set.
    bool deleted_data_point_ptr_in_range() const;
    // The current set's current point, or null when either index is out of range.
    Data_Point* current_data_point();
    const Data_Point* current_data_point() const;

    //---- Mesh topology, normals and value ranges -------------------------------------
    // Rebuilds every node's Neighbour_Nodes (insertion order, no duplicates) and
    // Neighbour_Triangles. All triangles are checked first: one naming a node outside
    // the node range shows "Critical error in parsing geometry section (find neigs)"
    // (when ui is given), changes no list and gives -1 ("geometry refused"); else 1.
    int find_neig_nodes_and_neig_triangles(User_Interaction* ui = nullptr);
    // Every triangle's Area in cm2 (removed triangles too); triangles naming a node
    // outside the node range are skipped.
    void calculate_areas_of_triangles();
    // Unit triangle normals, turned outward as a whole when the mesh is oriented inward
    // (the corners relative to the mean corner position, summed against the normals, are
    // negative: the same wherever the mesh lies), and node normals as the mean of the
    // normals of their triangles. Triangles naming a node outside the range are skipped.
    // Returns 1.
    int calculate_normals();
    // Each node normal becomes the mean of the normals of the nodes inside the box of
    // half-size h around it (strict on every axis, itself included); then each triangle
    // normal the mean of its three nodes' new normals. The result equals the direct
    // pairwise comparison (the tests keep that form as their reference); the
    // candidates are found on a grid of cells of side h.
    void smooth_normals(double h);
    // Negates every node normal and every triangle normal.
    void invert_normals();
    // Node and data point values whose magnitude exceeds 1e7, or that are not a number,
    // become NO_VALUE.
    void check_values_for_abnormal_values();
    // Display range of the current value kind over the current set; a fixed palette
    // keeps its range. Returns 1.
    int compute_min_max_values_on_surface();

    //==== Linking data points and nodes (linking.cpp) ===========================

    // The link between the nodes and the points of one data point set, with linking
    // radius R = Data_Points_Filling_Threshold_mm. A node's box is the cube of half-size
    // R around it (strict on every axis, corners included). Node side: Linked_Data_Points
    // (ascending) and their distances (float), Nearest_Data_Point (smallest distance,
    // lower index on ties), Closest_Data_Point (the same when nearer than R, else -1),
    // Has_Data, and Data_Point_Type reset to -1; only Normal points are linked. Point
    // side: Closest_Node, the nearest non-removed node nearer than R, whatever the
    // point's type. Removed nodes are never relinked nor chosen. R <= 0 or not finite
    // links nothing. Invalid set, node or point indices make every operation do nothing.

    // Relinks every non-removed node, then every point of the set. Progress lines
    // "Finding closest data points to node:i/n" and "Finding closest node to data
    // point:i/n" replace the last line at i mod 50 == 1 (when ui is given).
    void calculate_closest_nodes_and_data_points_ALL(int set, User_Interaction* ui = nullptr);
    // After the nodes changed (decimation, a load): every set relinked whole, with its
    // points' segments, nodes_set last so that the nodes keep that set's links (the set
    // whose values are projected next). An out-of-range nodes_set relinks every set, set 0
    // last.
    void relink_every_data_point_set(int nodes_set, User_Interaction* ui = nullptr);
    // Relinks one node (node side).
    void find_closest_data_point_to_node(int node, int set);
    // Recomputes one point's Closest_Node.
    void find_closest_node_to_data_point(int dp, int set);
    // Relinks the non-removed nodes and the points of the set lying inside the box of
    // half-size R around (x, y, z), with the progress lines of the whole-set relink.
    void update_closest_nodes_and_dps_around_xyz(double x, double y, double z, int set,
                                                 User_Interaction* ui = nullptr);
    // After a point was taken out of the set (the later points moved up): relinks the
    // whole set, so no index refers to the old positions; dp is not needed.
    void update_closest_nodes_and_dps_after_dp_removal(int set, int dp, User_Interaction* ui = nullptr);
    // After a point was put back at the end of the set (dp = its index): relinks around
    // its position, and the point itself.
    void update_closest_nodes_and_dps_after_dp_undeleted(int set, int dp, User_Interaction* ui = nullptr);
    // Nearest non-removed node nearer than max_distance (box test first, lower index on
    // ties); -1 when none.
    int get_closest_node_to_xyz(double x, double y, double z, double max_distance) const;
    // Node whose x, z offset from node 0 is nearest to (a, b), removed nodes included;
    // 0 for a map without nodes.
    int set_position(double a, double b) const;
    // Every point of the set (kept and removed) back at its Original_Position moved by the
    // map's Centering_Offset (where it was imported, in the map's current frame), then the
    // set relinked. Returns 1.
    int restore_original_data_points_locations(int set, User_Interaction* ui = nullptr);
    // Every linked point of the set moved to its projection onto the plane of the
    // triangle around its closest node whose barycentric weights are nearest to 0.33
    // each; then the set relinked. Original_Position is kept. Returns 1.
    int force_data_points_to_surface(int set, User_Interaction* ui = nullptr);
    // Each point's Segment_Id: the segment of the first triangle of its closest node, -1
    // when not linked or that node has no triangle.
    void calculate_segments_of_data_points(int set);
    // The same for one point, without storing it.
    int get_data_point_segment_id(int set, int dp) const;
    // True when any triangle around the point's closest node carries the segment id.
    bool is_segment_present_at_data_point(int set, int dp, int segment) const;
    // Points of the set whose value `value_name` (looked up in table) is not NO_VALUE
    // and whose closest node's first triangle carries the segment id.
    int get_number_of_data_points_in_segment(int set, int segment, const std::string& value_name,
                                             const std::vector<Value_Description_Class>& table);
    // Appends to Labels one label named `name` per point of the set of the given type,
    // at the point, with its closest node's normal ((0, 0, 0) when not linked).
    void create_labels_for_data_points_with_specified_type(int type, int set, const std::string& name);
    // Sum of the points of all sets.
    int get_data_point_total_number_in_all_sets() const;

    //==== Projection and interpolation of values (projection.cpp) ===============

    // Node values of (set, value kind) from the points of a set (projection) and spread
    // between neighbouring nodes (interpolation). The set must have been linked last;
    // nothing here relinks. A point counts when it is Normal and its value is a number
    // other than NO_VALUE. The nodes an interpolation keeps fixed are those of the kind
    // itself (nodes_fixed_for_value), so a kind missing at some points never moves the
    // measured values of another. Node values are read with the get_value rule (0.0
    // beyond the table). A set index outside the sets or a value index outside the
    // values list makes every operation do nothing.

    // Maximum passes per kind of interpolate_all_values, and the safety cap of the
    // passes of the single-value interpolations (a progress line when reached).
    static constexpr int INTERPOLATION_PASSES_ALL_VALUES = 150;
    static constexpr int INTERPOLATION_PASS_CAP = 100000;

    // Projects every value kind of value type 0 (nothing for fewer than 2 nodes or an
    // empty set).
    void project_data_points(int set);
    // Every existing node value of (set, value) becomes NO_VALUE (the table does not
    // grow) and no node stays fixed.
    void clear_node_values(int set, int value);
    // Every node: Projection_Weight 0 and the plain mean of its counting linked points
    // (NO_VALUE without one); then each counting point with a closest node makes that
    // node the running mean of its points, fixes it and sets its Data_Point_Type.
    void project_data_points_specific_value(int set, int value);
    // The nodes interpolation keeps fixed for (set, value), one flag per node: for a kind
    // projected from the points (value type 0) the closest nodes of its counting points
    // (the nodes its projection fixes); for another kind those with a Projection_Weight
    // above 0 (what its own computation left).
    std::vector<std::uint8_t> nodes_fixed_for_value(int set, int value);
    // One in-place pass in node order: every node that is not fixed, not removed and not
    // NO_VALUE takes the mean of its non-removed, non-NO_VALUE neighbours; without such a
    // neighbour it keeps its value. *changed becomes true (never false) when (new - old)
    // / old exceeds Interpolation_Change_Threshold for a non-zero old value. Returns 1.
    int interpolate_one_value_one_step(int value, bool* changed, int set);
    // flag 0, a set of at least 3 points: "Projecting data points...", projection of all
    // kinds, then for each interpolated kind "Interpolating value:<name>..." and passes
    // (with the kind's own fixed nodes) until none changes, at most
    // INTERPOLATION_PASSES_ALL_VALUES. The window stays shown.
    // With fewer points the node values of every kind of value type 0 are cleared, so
    // that no node keeps a value of points no longer in the set.
    void interpolate_all_values(int flag, int set, User_Interaction* ui = nullptr);
    // flag 0, a set of at least 3 points: projects the kind (any value type), then passes
    // until none changes; with fewer points the kind's node values are cleared. Hides the
    // progress window in every case.
    void interpolate_specific_value(int flag, int set, int value, User_Interaction* ui = nullptr);
    // interpolate_specific_value for the LAT kind / the voltage amplitude kind; without
    // such a kind only the progress window is hidden.
    void interpolate_LAT_value(int flag, int set, User_Interaction* ui = nullptr);
    void interpolate_Bipolar_amplitude_value(int flag, int set, User_Interaction* ui = nullptr);
    // One in-place pass: every node with neighbours takes the mean of its neighbours'
    // values that are not NO_VALUE (removed and fixed nodes included); without such a
    // neighbour it keeps its value. Returns 1.
    int smooth_map_value(int set, int value);
    // The node's value of the current kind (or of `value`) in the current set is not
    // NO_VALUE; false for an invalid current set or node index.
    bool node_values_valid(int node) const;
    bool node_values_valid_specific_value(int node, int value) const;

    //==== Map statistics, percentiles and areas (map_statistics.cpp) ============

    // Read-only summaries of node values and triangle areas (cm2). A segment argument of
    // 0 selects every triangle, another number the triangles carrying that id. A triangle
    // is selected for (set, value) when it matches the segment, is valid for the value
    // in the CURRENT set (triangle_values_valid_specific_value) and none of its node
    // values in the GIVEN set is NO_VALUE. Triangles naming a node outside the node
    // range are left out everywhere.

    // Not removed, the current set exists and no node holds NO_VALUE for the kind in it.
    bool triangle_values_valid_specific_value(int triangle, int value) const;
    // Area-weighted mean and SD of the triangle means m = (a + b + c) / 3, min and max
    // of the node values, median of the means (index trunc(n / 2) after sorting; 0 when
    // there is none), CoV = 100 SD / mean (0 for mean 0). exclude_zero leaves out
    // triangles with a node value of exactly 0. All 0 when the total area is 0. Returns 1.
    int calculate_statistics_for_Values(int segment, int value, double* mean, double* median, double* min,
                                        double* max, double* SD, double* CoV, int set, bool exclude_zero);
    // Percentile (0..100) of the means of the non-removed triangles whose node values in
    // the set are not NO_VALUE, read from a histogram of bin width SD / 8; the one value
    // when all means are equal; NO_VALUE for a set that does not exist, when no triangle
    // has a value (or for fewer than 3 bins).
    double get_map_percentile(int value, int set, int percentile);
    // area: selected triangles with all node values >= threshold (direction 1) or at
    // least one below it (direction -1; any other direction: none); total: all selected.
    // Returns 1.
    int calculate_area_taken_by_Value(int segment, int value, double threshold, int direction, double* area,
                                      double* total_area, int set);
    // area: selected triangles with all node values in [low, high]. Returns 1.
    int calculate_area_taken_by_Value_within_range(int segment, int value, double low, double high,
                                                   double* area, double* total_area, int set);
    // Sum of Area of the triangles whose Removed is not 1.
    double get_total_area() const;
    // Sum of Area of the triangles carrying the id whose Removed is not 1.
    double get_area_of_given_segment_cm2(int segment) const;
    // Mean Area of all triangles; 0 without one.
    double get_mean_triangle_area() const;
    // Enclosed volume in ml (positive for outward-facing triangles), every triangle
    // included; stores each triangle's Half_Cross_Product.
    double get_volume();
    // Extent (max - min) of the node coordinates on each axis; -2e208 without nodes.
    void get_surface_dimensions(double* dx, double* dy, double* dz) const;
    // Non-removed nodes with the smallest and largest value of the given set (first
    // wins ties), among those not NO_VALUE in the current and the given set; -1 when none.
    void get_nodes_ptrs_with_minmax_value(int set, int value, int* min_node, int* max_node) const;
    // Segment ids of the selected triangles (any segment) with the smallest and largest
    // mean; -1, -1 when none.
    void get_segment_id_with_minmax_value(int set, int value, int* min_segment, int* max_segment) const;
    // For each linked point of the set (with marker_filter: whose CHI_Group equals
    // marker; segment > 0: whose closest node touches the segment), the range of the
    // values `value_name` of the other points nearer than radius, when there are at
    // least 4; the histogram (bin width SD / 8) of those ranges. min_value gets their
    // minimum. Fewer than 2 ranges: the message "Emtpy values vec e3349" and no histogram.
    std::vector<int> get_histogram_of_value_gradient(int set, int segment, double radius,
                                                     const std::string& value_name, double* min_value,
                                                     double* bin_width, bool marker_filter, int marker,
                                                     User_Interaction* ui = nullptr);
    // Smallest, middle and largest of three values; 0.0 when none passes its ordering
    // tests (a NaN among them).
    static double get_min(double a, double b, double c);
    static double get_middle(double a, double b, double c);
    static double get_max(double a, double b, double c);

    //==== Contours (contours.cpp) ===============================================

    // Appends to Contour_Lines the iso-line segments of the current value kind over the
    // current data point set: levels display min, min + interval, ... up to the display
    // max, one segment per level crossing a triangle, lifted 0.1 mm along the node
    // normals. Does nothing without a current value kind, a valid current set or
    // triangles, for an interval that is not above 0 and finite, or for a display range
    // that is not finite. Contour_Points is the per-triangle scratch list. The caller
    // empties Contour_Lines and keeps the number of levels small.
    void generate_contours(double interval);

    //==== Islands (islands.cpp) =================================================

    // Islands: connected node regions whose value (set, value kind) lies strictly above
    // (direction 1) or below (direction -1) a threshold; any other direction finds
    // nothing. With data_only only nodes with Has_Data may join. Every operation here
    // clears Visit_Mark and leaves 1 on the nodes taken into islands (dropped ones too).
    // Island_on_3D_Map is declared in surface/islands.h.

    // The islands in discovery order (the first holds the highest-index qualifying
    // node), each with its centre, centre node, triangles and area; islands of area 0 or
    // below min_area (strict) are dropped.
    std::vector<class Island_on_3D_Map> get_islands(int value, int set, double threshold, int direction,
                                                    bool data_only, double min_area);
    // Grows island.Nodes in place over Neighbour_Nodes with the qualifying unmarked
    // nodes, marking each as it joins, sweep after sweep until a sweep adds nothing.
    void expand_seed(int value, int set, double threshold, int direction, Island_on_3D_Map& island,
                     bool data_only);
    // Number of islands, their summed area (cm2) and that sum divided by the valued area of
    // the kind in set (valued_area, surface/map_values.h: live triangles with a value at
    // each corner; 0 when that area is 0). Returns 1.
    int get_islands_statistics(int value, int set, double threshold, int direction, int& count,
                               double& fraction, double& area, bool data_only, double min_area);
    // The node values of the largest island (first of equal areas), in Nodes order;
    // empty when there is no island.
    std::vector<double> get_data_of_biggest_island(int value, int set, double threshold, int direction,
                                                   bool data_only);
    // The Nodes of the largest island; empty when there is none.
    std::vector<std::int32_t> get_nodes_of_biggest_island(int value, int set, double threshold, int direction,
                                                          bool data_only);
    // The Nodes of the island holding the largest single node value (the earlier island
    // on ties; values not above -1e8 are never chosen); empty when there is none.
    std::vector<std::int32_t> get_nodes_of_island_with_max_value(int value, int set, double threshold,
                                                                 int direction, bool data_only);

    //==== Mesh segmentation (segmentation.cpp) ==================================

    // The segment id of the node's first triangle; -1 when the node or that triangle does
    // not exist.
    int first_triangle_segment(std::int32_t node) const;

    // Sizes Segment_Present and the six Segment_Centers tables to count entries (a
    // negative count as 0) and, for every id below count present on a non-removed
    // triangle, stores as its centre the position and normal of the non-removed node
    // nearest to the mean of the first nodes of the segment's triangles.
    void compute_segments_centers(int count);
    // Gives the segment id to every triangle sharing a node with a triangle of that id
    // (with only_unassigned, only to triangles whose id is 0 or below). Recorded first,
    // written afterwards: one ring per call. False (and nothing) for a negative id, else
    // whether any triangle was recorded.
    bool segmentation_expand_segment_one_step(int id, bool only_unassigned);
    // Sets to -1 every triangle of the segment sharing a node with a triangle of another
    // id (recorded first). Nothing for a negative id. The flag is not used.
    void segmentation_shrink_segment_one_step(int id, bool unused = false);
    // Appends every triangle's id to its Segment_History, keeping the latest 50 levels.
    void save_segmentation_state();
    // Pops one level of history back into the ids of the triangles not removed; nothing
    // when the first triangle's history is empty.
    void restore_previous_segmentation_state();
    // Some triangle (removed ones included) carries the id.
    bool is_segment_present(int id) const;
    // A triangle using the node carries the id; false for a node outside the range.
    bool is_node_part_of_segment(int node, int id) const;
    // Numbers the connected parts of the mesh (triangles sharing a node) 1, 2, 3, ... in
    // the order of their lowest triangle index, writing "Expanding triangle: " and the
    // seed triangle to the progress window after every growth step (when ui is given).
    void segment_disjonted_elements(User_Interaction* ui = nullptr);
    // Keeps only the triangles of the segment and the nodes they use, merging nodes at
    // exactly the same position. The caller rebuilds topology, areas and normals.
    // Triangles naming a node outside the range are dropped.
    void remove_surface_related_with_specific_segment(int id);
    // Nodes whose value (set, value kind) is exactly 0 and that lie closer than radius to
    // a node whose value is above 0 get new_value, and so does their closest data point
    // of the set (under the kind's name). All nodes are decided first; those changed keep
    // Visit_Mark 1, the others 0. Nothing for an invalid set or value index.
    void expand_non_zero_regions(int value, int set, double radius, double new_value);

    //==== Paths and geodesic distances (paths.cpp, geodesic.cpp) ================

    // Greedy walk from start towards end over Neighbour_Nodes: each step takes the
    // unvisited neighbour nearest (straight line, under 1000 mm) to the end. Starts with
    // start; ends with end when reached, else where it got stuck. Clears Visit_Mark and
    // marks the nodes of the walk. Empty (nothing touched) for an invalid start or end.
    std::vector<std::int32_t> get_shortest_path_between_nodes(int start, int end);
    // Summed edge lengths of the greedy walk from a to b (0 for fewer than two nodes).
    double get_path_length(int a, int b);
    // Path_Nodes = walk(start, end), or walk(start, intermediate) followed by
    // walk(intermediate, end) when the intermediate node is set.
    void compute_paths_between_start_and_end();
    // Rebuilds the six LV_Segmentation_Paths between the landmarks, through their
    // intermediate landmarks when set; a path with an unset end is empty.
    void compute_paths_for_4_point_LV_segmentation();
    // Smallest straight-line distance from the node to a node of the path; entries
    // outside the nodes are skipped; 1e6 when none is left or for an invalid node.
    double get_distance_to_path(int node, const std::vector<std::int32_t>& path) const;
    // Straight-line distance between two nodes; -1.0 when either index is invalid.
    double get_euclidean_distance_between_nodes(int a, int b) const;
    // Mean of the triangle's node positions; the outputs stay as they are for an
    // invalid triangle.
    void get_xyz_centre_of_triangle(int triangle, double& x, double& y, double& z) const;
    // value(b) - value(a) of the current value kind in the current set; 0 when either is
    // NO_VALUE or an index is invalid.
    double get_path_value_difference(int a, int b) const;
    // Step-wise region fill bounded by the LV paths: clears Visit_Mark, marks the path
    // nodes as barriers, then takes the seed into Propagation_Front with Region_Id = id.
    // An invalid seed is ignored.
    void initiate_propagation(int id, int seed);
    // One pass over the front present at the start (from its last entry down): every
    // unmarked neighbour joins, is marked and gets Region_Id = id. Then every triangle
    // with a node of Region_Id id gets Segment_Id id.
    void propagate_region_one_step(int id);
    // The whole fill: initiate_propagation and steps until one takes nothing, then the
    // triangles. Returns 1.
    int propagate_region(int id, int seed);
    // Ring-by-ring wave from a: each newly met node gets the smallest (distance of an
    // already marked neighbour + edge length), and Connectivity_Matrix (a, n) and (n, a)
    // take it (when inside the matrix). Ends after the ring that reaches b; the result
    // is b's Wave_Distance, 1e9 when b is not reached. Leaves Visit_Mark and
    // Wave_Distance as the wave left them; 1e9 and nothing touched for invalid nodes.
    double get_watershed_distance(int a, int b);
    // Connectivity_Matrix becomes n x n: 0 on the diagonal, every other entry the wave
    // distance, rows in order, each row one wave from its node continued until every
    // entry still -1 at the row's start is reached (1e9 for those never reached). Writes
    // "Calculating connectivity matrix..." and the row count to the progress window
    // (when ui is given). Throws std::bad_alloc when the matrix cannot be had.
    void compute_connectivity_matrix(User_Interaction* ui = nullptr);
    // Data point set 0 holding one point per node: every point's Filtered_Value becomes
    // 1.0 when Connectivity_Matrix (point, node) < radius, else 0.0; out gets, in index
    // order, the flagged points with a neighbour node whose point is not flagged. Points
    // without a node of the same index and neighbours without a point are skipped; the
    // third argument is not used.
    void compute_single_ring(int node, double radius, double unused, std::vector<std::int32_t>& out);

    //==== Map initialisation (initialisation.cpp) ===============================

    // Builds the derived state of a map just read or imported, in a fixed order:
    // "Initializing surface..." (replaces the last progress line), a default set when
    // there is none, current set and point 0, neighbours, areas, paths, Acutus source
    // (4) when set 0 holds one point per node, occurrence lists when the Focal list is
    // empty, abnormal values, segment centres (500), image stack, links of every set
    // (from the last set down to set 0, so the nodes keep set 0's links), the first
    // value kind current, projection and interpolation of set 0, display range and
    // normals. Returns 1 (the result of calculate_normals); 0 when a triangle names a
    // node outside the node range: the message of find_neig_nodes_and_neig_triangles
    // is shown and the map is left as it was.
    int initialize_surface(User_Interaction* ui = nullptr);

    //==== Acutus and AqTrack file loaders (acutus_loaders.cpp) ==================

    // Each loader parses one Acutus export file into this map. Numbers use '.' whatever
    // the locale; a line ends with LF, CR LF, CR alone or a run of CRs before an LF.
    // Parsing stops at a token that is not a number ("nan" and "inf" are not numbers): a
    // message names the file and line. Messages go to ui when given.

    // type 1: nodes ("x y z", or "x,y,z" with separated) replace Surface_Node_Set.
    // type 2: triangles ("a b c" 0-based, or "a,b,c" 1-based with separated) replace
    // Triangles_Set, then neighbours, areas and normals are rebuilt and every node's
    // Original_Position := Position, Projection_Weight := 0. The last line counts with
    // or without a line break after it. Refusals change nothing and give their reason
    // to *refusal when given, else to ui: a triangle naming a missing node "Critical
    // error in parsing geometry section (find neigs)", result -2; a word that is no
    // finite number ("Not a number in Acutus <nodes|triangles> file <path>, line <l>:
    // '<word>'") or a file ending inside an entry, result -3. -1 when the file cannot be
    // opened, else 1 (any other type reads nothing).
    int load_acutus_geometry(const std::filesystem::path& path, int type, bool separated,
                             User_Interaction* ui = nullptr, std::string* refusal = nullptr);
    // Dipole density signals: one row per line, one cell per node, cells separated by a
    // comma or blanks (one comma ending a row adds no cell); blank lines are no rows and
    // a UTF-8 byte order mark may start the file. Every kept row (every k-th with
    // downsample, k = trunc(factor); at most 1,000,000 rows) gives data point j of the
    // current set one roving sample: its cell times 1e8 when the cell holds a value in
    // (-100, 100), else (a value outside, an empty cell, "nan", "inf" or "infinity" in
    // any case and sign, a number beyond the double range) the node's previous sample,
    // or its first one for the places before it. A node without a value in range keeps
    // no samples. new_set: the sets are replaced by "Acutus data point set" with one
    // point per node (Time_Step 0.32 ms, times factor with downsample). Returns 1 when
    // read, with the progress lines "Signal rows read: <n>", "<path>: only the first
    // 1000000 rows are read; line <l> and the rows after it are not" for a longer file,
    // and one line giving how many places were held, where the first stands (line, node
    // from 1) and how many nodes kept no samples, when any. Refusals show one message and
    // change nothing: -1 the file cannot be opened; -2 without new_set a current set with
    // fewer points than nodes ("Data points number and nodes number differs. surface");
    // -3 a row holding another count of cells than there are nodes ("<path>, line <l>
    // holds <v> values for <n> nodes: the file is not read"); -4 a word that is no
    // number ("Not a number in <path>, line <l>, cell <c>: '<word>': the file is not
    // read"). Rows skipped by downsample are checked as the others.
    int load_acutus_data_file(const std::filesystem::path& path, bool downsample, double factor, bool new_set,
                              User_Interaction* ui = nullptr);
    // The same with a new set of Time_Step 1 ms, no downsampling, values scaled by
    // 3.2e8 and truncated, the same lines and refusals (-1, -3, -4), else 1.
    int load_acutus_data_file(const std::string& path, User_Interaction* ui = nullptr);
    // mode "1" only: reads two integers and the sample count S (divided by 3 with
    // divide), returned in samples (NaN when unreadable). Without append, the flag
    // vectors of every node are emptied, unless S was unreadable.
    void load_acutus_counts_file_and_allocate_structures(const std::filesystem::path& path, const std::string& mode,
                                                         bool divide, double unused, bool append,
                                                         double& samples, User_Interaction* ui = nullptr);
    // One value per node for the kind ("focal", "LIA", "LRA"), in node order whatever the
    // line layout, stored (or, with accumulate, added) on the node (set 0) and on data
    // point i of set 0 when it exists; without accumulate the three "AcQmap" kinds are
    // added first. Returns 1 when read; 0 for another kind text (nothing read); -1 when
    // the file cannot be opened. Refusals change nothing: -2 with accumulate, a kind
    // not in the map (one message); -3 a word that is no number anywhere (a message
    // naming the file and line), or another count of numbers than nodes ("<path> holds
    // <v> values for <n> nodes: the file is not read").
    int load_acutus_aqtrack_static_file(const std::filesystem::path& path, const std::string& kind, bool accumulate,
                                        User_Interaction* ui = nullptr);
    // count = trunc(factor x samples) integers per node, in node order whatever the line
    // layout; every step-th of a node's (step = trunc(factor) with downsample) is
    // appended, low 8 bits, to the node's flags of the kind (emptied first unless
    // append). Returns 1 when read; 0 for another kind text; -1 when the file cannot be
    // opened. Refusals change no flag: -2 a count that is not finite, negative or above
    // 2^31 - 1 ("Invalid sample count in counts file."); -3 a word that is no whole
    // number anywhere (a message naming the file and line), or another count of
    // integers than nodes x count ("<path> holds <v> values for <n> nodes x <count>
    // samples = <n x count>: the file is not read").
    int load_acutus_aqtrack_dynamic_file(const std::filesystem::path& path, const std::string& kind, bool downsample,
                                         double factor, double samples, bool append, User_Interaction* ui = nullptr);
    // Adds "'movie map' LAT" (ms); cell k of each line (separator 1 comma, 2 blank, 3
    // tab, else none; cells trimmed, an empty cell after the last separator not counted)
    // goes to Movie_Map_Samples of node k (lines of empty cells hold no row; at most
    // 100,000 rows, a file holding more told in one progress line: "<path>: only the first
    // 100000 rows are read; line <l> and the rows after it are not"); then each node's
    // value is (index of its first maximum) / 3.2 ms, NO_VALUE when that index is below 1.
    // Rows wider than the node count are read up to the last node, with one progress
    // line. Refusals show one message and change nothing more: a cell that is no number
    // (naming the file, line and cell), a row with an empty cell or fewer cells than
    // nodes ("<path>, line <l> holds <v> values for <n> nodes: the file is not read"), a
    // row of another cell count than the first ("<path>, line <l> holds <c> values where
    // line <f> holds <w>: the file is not read").
    void load_acutus_aqtrack_movie_map_file(const std::filesystem::path& path, bool unused_1, double unused_2,
                                            bool unused_3, int separator_mode, User_Interaction* ui = nullptr);

    //==== Pattern occurrence model and statistics (pattern_occurrences.cpp, pattern_statistics.cpp) ====

    // AcQMap maps: for the pattern kinds "Focal", "LIA" and "LRA", every node holds one
    // flag per sample (0 absent, 1 present) and the map one occurrence list per kind.
    // An occurrence is a connected region of flagged cells (node, sample): two cells
    // join when on the same node or on mesh neighbours and at most 4 samples apart.

    // Rebuilds the Focal, then the LIA, then the LRA occurrence list.
    void perform_acutus_patterns_segmentation();
    // Rebuilds `list` from every node's Active_Pattern_Flags, in the order of the seed
    // cells (sample first, then node). The list stays as it was when the map has no
    // node, no valid current set or a node count other than the current set's points.
    // The flags are 0 or 1 again afterwards.
    void segment_acutus_pattern(std::vector<Phase_Singularity_Class>* list);
    // Grows the occurrence from its cells over the cells flagged 1 of the active flags,
    // giving each joining cell the flag `mark`. The two longs have no effect.
    void expand_seed_in_dynamic_vectors(long unused_1, long unused_2, char mark,
                                        Phase_Singularity_Class* occurrence);
    // Non-removed node nearest to the mean position of the listed nodes (a node listed
    // k times counts k times), the lower index on ties; -1 when none lies within 1000 mm.
    int get_central_node(const std::vector<std::int32_t>* nodes) const;
    // The same around the mean position of the cells whose active flag equals `flag`.
    int get_central_node_from_flag(char flag, long unused) const;
    // The kind's static map ("AcQmap " + kind) on every node and data point of the
    // current set: the number of onsets (flag 0 at t - 1, positive at t, 1 <= t), within
    // [start, stop] when windowed. Needs source 4 (" Mapping_System_Source !=
    // MAPPING_SYSTEM_ORIGIN_ACUTUS ") and one point per node ("Number od data points and
    // nodes differs! (surafce)"); adds the three "AcQmap" kinds when missing.
    void reconstruct_static_acqmap_from_dynamic_vec(const std::string& kind, bool windowed, long start, long stop,
                                                    User_Interaction* ui = nullptr);
    // Deleted := (cutoff >= static value at the central node, set 0) for every occurrence
    // of the kind with a valid central node; for "Focal" with use_coherence also when the
    // "Inter-chamber coherence" there exceeds coherence_percent / 100. 0 < percent < 1
    // shows "Possibly wrong channel threshold in surface, mark_occ...".
    void mark_occurrences_as_deleted_based_on_absolute_cutoff(const std::string& kind, int cutoff,
                                                              bool use_coherence, double coherence_percent,
                                                              User_Interaction* ui = nullptr);
    // Static values v with 0 < v <= threshold (set 0) become NO_VALUE on nodes and on
    // data point i of set 0. An unknown kind shows "Pattern type missing surface E246".
    void perform_static_map_thresholding(const std::string& kind, int threshold, User_Interaction* ui = nullptr);
    // Clears Deleted of every occurrence of the kind ("LIA", "LRA", "Focal").
    void undelete_occurrences(const std::string& kind);
    void undelete_all_occurrences();
    // Index of the occurrence starting 0 <= gap < max_gap samples after occurrence k whose
    // central node lies nearer than max_distance to k's (smallest gap, lowest index);
    // -1 when none, for k outside the list or an invalid central node of k.
    int get_following_occurrence(long k, const std::vector<Phase_Singularity_Class>* list, double max_distance,
                                 long max_gap) const;
    // Removes the last n entries (all of a shorter one) of each node's three flag series
    // and of the roving samples and phase of every data point of set 0, each series from
    // its own end. Nothing for n <= 0.
    void shorten_all_signals_acqstudy(long n);
    // Declared members with no effect.
    void compute_LIALRA_map() {}
    long compute_Phase_Singularities_on_Surface_at_given_time_point(int a, long b, int c) const {
        return static_cast<long>(a) * b * c;
    }
    // The occurrence list of a kind ("LIA", "LRA", "Focal"); nullptr otherwise.
    std::vector<Phase_Singularity_Class>* occurrences_of_kind(const std::string& kind);
    // Set by Onset_Index_Scope; the rebuild above then counts onsets from the index.
    Onset_Index_Link Attached_Onset_Index;

    //---- Pattern statistics: only occurrences whose Deleted is false count. A node's
    // segment is the Segment_Id of its first triangle; an occurrence's, its central node's.
    int get_number_of_occurrences(const std::string& kind);
    // Central node in the segment (node 0 counts like any other). An unknown kind shows
    // "Pattern type missing surface E2471" and gives 0.
    int get_number_of_occurrences_in_segment(int segment, const std::string& kind, User_Interaction* ui = nullptr);
    // Start_Ptr or Stop_Ptr strictly inside (a, b).
    int get_number_of_occurrences_in_time_window(const std::string& kind, long a, long b);
    // Span overlapping [a, b], central node in the segment; unknown kind as above.
    int get_number_of_occurrences_in_time_window_in_segment(const std::string& kind, long a, long b, int segment,
                                                            User_Interaction* ui = nullptr);
    bool is_pattern_present_at_given_timeptr(const std::string& kind, long a, long b);
    // Percentage of the samples (of node 0's Focal_Flags, or of [start, stop)) covered by
    // an occurrence of the kind. Unknown kind: "Pattern type missing surface E247", 0.
    // Samples outside the recording: E452 is shown once per call (these, the whole-
    // chamber values, the cutoff search and kappa) for the first, the others are logged.
    double get_percentage_time_pattern_present(const std::string& kind, bool windowed, long start, long stop,
                                               User_Interaction* ui = nullptr);
    double get_percentage_time_pattern_present_in_segment(int segment, const std::string& kind, bool windowed,
                                                          long start, long stop, User_Interaction* ui = nullptr);
    void get_percentages_of_time_patterns_present_whole_chamber(double& lia, double& lra, double& focal,
                                                                double* unused, bool windowed, long start, long stop,
                                                                User_Interaction* ui = nullptr);
    // Smallest cutoff c in 1..1000 whose deletion leaves at most (100 - drop) % of the
    // starting %time (0 when nothing is to drop); the kind's marks are cleared at the end.
    // Another kind text starts from the Focal %time and finds no occurrence to delete.
    int get_cutoff_value_based_on_target_timepresent_percentage(const std::string& kind, double drop_percent,
                                                                bool windowed, long start, long stop,
                                                                User_Interaction* ui = nullptr);
    // Cohen's kappa of the thresholded static maps of two windows (seconds) with its 95 %
    // interval; -1000.0 (bounds unwritten) when undefined or when set 0 has no point 0
    // with samples and a positive Time_Step.
    double get_kappa_overlap(const std::string& kind, double drop_percent, double start_1, double stop_1,
                             double start_2, double stop_2, double& ci_low, double& ci_high,
                             User_Interaction* ui = nullptr);
    // Kappa of the 2 x 2 table (a both, b first only, c second only, d neither) over
    // node_count nodes; -1000.0 (bounds unwritten) when the table is empty or pe = 1.
    static double kappa_of_table(int a, int b, int c, int d, int node_count, double& ci_low, double& ci_high);

    //==== Electrogram-derived maps (egm_maps_*.cpp) =============================

    // Maps computed from the electrograms of a data point set. Each per-point map adds
    // its value kind (a kind of that name is reused), computes one value per point of
    // the set, stores it by name on the point, projects and interpolates it over the
    // mesh when the set index is valid and the set holds at least 3 points, hides the
    // progress window and returns the kind's name. An invalid set index adds the kind,
    // computes nothing and returns the name. Progress lines and messages go to ui when
    // given. The per-point work runs on Egm_Maps_Threads worker threads (0: one per
    // core); results are the same for any number of threads, and only the calling
    // thread talks to ui.
    std::int32_t Egm_Maps_Threads = 0;  // run-time setting, not stored

    // "Mean AF voltage" (mV): per point the mean peak-to-peak amplitude of the whole
    // segments of Voltage_Segment_ms of the roving signal; NO_VALUE for a signal shorter
    // than one segment or when the segment is not a positive sample count.
    std::string calculate_voltage_amplitude_map(int set, Computational_Module_Class* parameters,
                                                User_Interaction* ui = nullptr);
    // "EGM duration" (ms): offset minus onset of the roving deflection in the annotation
    // window (detector algorithms 9 and 8), stored with the onset/offset pair in the
    // roving Activity_Intervals; NO_VALUE (intervals empty) when either is missing or the
    // window cannot be formed. Annotation_Algorithm is restored however the run ends.
    std::string calculate_egm_duration_map(int set, Computational_Module_Class* parameters,
                                           User_Interaction* ui = nullptr);
    // "Microfractionation": the fractionation measure of the parameters over windows of
    // 50 ms; NO_VALUE when 50 ms is not a sample count.
    std::string calculate_microfractionation_map(int set, Computational_Module_Class* parameters,
                                                 User_Interaction* ui = nullptr);

    // "Mean AFCL" (ms): writes each roving signal's Phase_Samples and Local_Activations
    // and stores the mean interval between the activations (NO_VALUE below two). A point
    // whose time step is 0, negative or not finite stops the run with the message
    // "Timestep=0 in AFCL calculations (surface.)" and an empty name; the points before
    // it keep their new values. parameters is not read.
    std::string calculate_AFCL_map(int set, double base_cycle_length_ms, Computational_Module_Class* parameters,
                                   User_Interaction* ui = nullptr);
    // "Electric_dispersion": per group of points sharing an Identifier, the fraction of
    // the record in which the group is active; algorithm 0 by a voltage band, 1 around the
    // roving activations; each member gets the value and the group's quiet mask in
    // Index_List_3. Another algorithm only adds the kind and completes the map.
    std::string calculate_electric_dispersion_map(int set, int algorithm, double base_cycle_length_ms,
                                                  bool auto_blanking, double blanking_range_ms, int min_points,
                                                  Computational_Module_Class* parameters,
                                                  User_Interaction* ui = nullptr);

    // "Velocity_based_on_<name of kind value>" (m/s, a node value, not interpolated):
    // per triangle whose three nodes hold a value of that kind in the current set
    // (whatever kind is current) the planar wave speed from those values, per node the
    // mean over its triangles, copied to the linked points of the current set. No
    // progress, no projection.
    std::string calculate_conduction_velocity(int value);
    // The triangle exists, is not removed, the current set is valid and the current value
    // kind is not NO_VALUE at its three nodes.
    bool triangle_values_valid(std::int32_t triangle) const;

    // "Intra-chamber coherence": per point the mean phase synchronisation with the points
    // 0, step, 2 step, ... of the set (itself and partners without a phase left out);
    // NO_VALUE for a point without a phase or a partner that has one. Nothing for an
    // invalid set; a step below 1 shows "Density must be at least 1." and changes nothing.
    void calculate_intra_chamber_coherence_map(int set, double base_cycle_length_ms,
                                               Computational_Module_Class* parameters, int step,
                                               User_Interaction* ui = nullptr);
    // "Wave sourcing" over the current set (set gives the progress count and the
    // completion): per point, over its ring of nodes, how often the phase of the
    // neighbour nearest to the point is at least that of the farthest one.
    std::string calculate_sourcing_map(int set, Computational_Module_Class* parameters,
                                       User_Interaction* ui = nullptr);
    // Fills Recurrence_Diagram (Recurrence_Diagram_Size square) with the phase
    // synchronisation of the neighbourhood of node (points with a phase within radius_mm
    // by the Connectivity_Matrix) between pairs of instants, and gives its off-diagonal
    // mean and standard deviation. An empty neighbourhood shows "No data points within
    // range. Most likely connectivity matrix not computed" and gives a diagram of -1e6.
    void get_local_recurrence(int set, std::int32_t node, Computational_Module_Class* parameters, double radius_mm,
                              double* mean, double* sd, User_Interaction* ui = nullptr);
    // "Recurrence Diagram-Mean" and "Recurrence Diagram-SD" of every point of the current
    // set, with 50 instants; Recurrence_Diagram ends holding the last point's diagram.
    // An empty neighbourhood is shown once as a message and logged for the others; its
    // point gets NO_VALUE for both.
    std::string calculate_recurrence_map(int set, Computational_Module_Class* parameters, double radius_mm,
                                         User_Interaction* ui = nullptr);

    // Transfer-entropy maps over activation trains (20 samples from each roving
    // activation but the last). Pair strength (P, Q): TE(P -> Q) - TE(Q -> P) over the
    // duration of P's train. "Transfer entropy Amp" (and x, y, z): the strongest ring node
    // of each point and the unit direction towards it.
    std::string calculate_TE_map(int set, Computational_Module_Class* parameters, int delay,
                                 User_Interaction* ui = nullptr);
    // "Transfer entropy Amp" of every point of the current set against reference_point;
    // a reference outside the current set shows "Reference data point not in the current
    // set." and changes nothing (empty name).
    std::string calculate_TE_map_vs_DP(int set, int reference_point, Computational_Module_Class* parameters,
                                       int delay, User_Interaction* ui = nullptr);
    // "TE Sourcing": per point the mean strength of every other point with it. The run
    // is timed first and logged; when it would take more than TE_Sourcing_Ask_Above_Seconds
    // the person is asked whether to continue (unless only_log_estimate), and No changes
    // nothing and gives an empty name.
    std::string calculate_sourcing_TE_map(int set, Computational_Module_Class* parameters, int delay,
                                          User_Interaction* ui = nullptr, bool only_log_estimate = false);
    // Estimated seconds of calculate_sourcing_TE_map on the set (0 for an invalid set).
    double estimate_sourcing_TE_map_seconds(int set, int delay) const;
    double TE_Sourcing_Ask_Above_Seconds = 60.0;  // run-time setting, not stored

    // Appends the set "Bipolar set <radius>mm" of synthetic bipolar points: each point
    // with a valid current value is paired with the neighbour within radius_mm whose
    // signal differs most from its own (each pair once); the new point carries the
    // difference over the samples both signals have, at the midpoint. Nothing for an
    // invalid set.
    void create_bipolar_map_from_unipoles(int set, double radius_mm);
    // "Instantaneous phase" of the current set's points = their roving phase at sample,
    // put on the nodes (through the links, or by projection when the point count differs
    // from the node count). Nothing when the kind does not exist.
    void set_phase_value_of_map_to_specific_time_point(std::int32_t sample);

    //==== Geometry editing and registration markers (geometry_editing.cpp, geometry_fitting.cpp) ====

    // Move, scale, turn, smooth and centre the geometry with what lies on it. "Data
    // points" are those of every set in Data_Point_Set; the markers are the positions of
    // A, B and C in ABC_Registration_Markers (their flags and normals never change).
    // Nothing here relinks the points to the nodes, except delete_floating_data_points.

    // Translates by (dx, dy, dz), then scales x, y, z by sx, sy, sz: the nodes taking
    // part (all for segment 0; else those touching a triangle of that segment), every
    // data point (kept and removed), ablation point, label and marker. Then, when angle
    // (radians) is not 0, turns them rigidly about the axis through the mean node
    // position parallel to y, +z towards +x for a positive angle (label and marker
    // normals turn with them). The fifth argument has no effect.
    void make_geometrical_transformation(double dx, double dy, double dz, double angle, double unused, double sx,
                                         double sy, double sz, int segment);
    // Every node position times factor; nothing else moves.
    void rescale_geometry(double factor);
    // One linear step towards the enclosed volume target_ml: the volumes at scales 0.95
    // and 1.05 about the mean node position (node Saved_Position keeps the positions
    // meanwhile) give the scale that reaches the target on their line, and the nodes are
    // scaled by it about that centre. Only the nodes move. When the volume does not
    // change with the scale (no enclosed volume) or the scale is not finite, the nodes
    // stay as they were.
    void rescale_geometry_to_reach_specified_volume(double target_ml);
    // Subtracts (dx, dy, dz) from markers A, B and C, set or not.
    void translate_ABC_spatial_registration_markers(double dx, double dy, double dz);
    // Multiplies the markers' x, y, z by sx, sy, sz.
    void scale_ABC_spatial_registration_markers(double sx, double sy, double sz);
    // With at least one node: the nodes back at their Original_Position (the frame of
    // the import); the data points (kept and removed), ablation points, labels and
    // markers moved back by the Centering_Offset, keeping their place on the map; the
    // offset zero. Without nodes nothing changes.
    void restore_original_geometry();
    // With at least one node: nodes and data points (kept and removed) back at their
    // Original_Position; ablation points, labels and markers moved back by the
    // Centering_Offset; the offset zero.
    void restore_original_xyz_coordinates_from_import();
    // Subtracts the centroid of the nodes and the kept data points (one count each;
    // positions that are not finite left out) from the nodes, data points, ablation points,
    // labels, markers and Centering_Offset; then recomputes the segment centres (500).
    // Without nodes, or without a finite position, only the centres.
    void center_geometry_and_data_points();
    // The move of a centring: (cx, cy, cz) subtracted from the nodes, the data points of
    // every set (kept and removed), the ablation points, the labels, the markers and
    // Centering_Offset.
    void shift_by_centre(double cx, double cy, double cz);
    // One step of fitting markers A, B, C towards the targets: a small turn about an axis
    // through the origin (the mean torque of the pulls) and a translation by 0.025 x the
    // summed pulls, applied to the nodes, data points (kept and removed), ablation points,
    // labels and markers. Targets equal to the markers move nothing.
    void perform_one_step_of_triangles_ABC_fitting(Point_3D target_a, Point_3D target_b, Point_3D target_c);
    // One in-place pass in node order: a node with neighbours takes the mean position of
    // its neighbours (lower-indexed ones already moved). Returns 1.
    int smooth_map_geometry();
    // Erases for good (not to the removed points) every point of the set with no
    // non-removed node nearer than max_distance (strict box test on each axis, nearest
    // node within 10,000 mm), keeping the order of the others; then relinks the set when
    // any was erased (progress lines to ui). Returns the number erased. hard false shows
    // "Soft delete not implemented yet" and gives 0; an invalid set or a max_distance
    // that is not a number erases nothing.
    int delete_floating_data_points(int set, double max_distance, bool hard, User_Interaction* ui = nullptr);
    // Declared members with no effect.
    void remove_smaller_disjointed_surface_parts() {}
    int compute_Oriented_Neig_Nodes_Ptrs_Pairs() { return 1; }
    int update_data_points_quadruplets(int n) { return n; }

    //==== Synthetic geometries and mesh refinement (synthetic_geometry.cpp) =====

    // Largest side of a synthetic grid, in nodes (so a wheel's n is at most half of it).
    static constexpr int SYNTHETIC_GRID_MAX_SIDE = 1000;

    // A flat nx x ny grid of nodes with the given spacing in the plane y = 0, centred on
    // the origin, named "Rectangular Geometry". Node P(i, j) = j nx + i (column i, row j);
    // each cell gives the triangles (P(i,j), P(i+1,j), P(i+1,j+1)) with Spare_Real -1.0
    // and (P(i,j), P(i+1,j+1), P(i,j+1)) with Spare_Real 1.0. The nodes and triangles
    // are replaced (Original_Position = the built position), the value kind "Segmented
    // areas" is added and made current, then the map is initialised. A side of 0 or
    // less gives a map without nodes. Returns 1; a side above SYNTHETIC_GRID_MAX_SIDE
    // shows "Requested geometry is too large." and returns -1 with the map unchanged.
    int generate_square_sample(User_Interaction* ui, int nx, int ny, double spacing);
    // A disc "Wheel Geometry": the 2n x 2n grid, then every node farther than n mm from
    // the centre (and every triangle touching one) marked removed. Returns the grid's
    // result (-1, map unchanged, for n above half the largest side).
    int generate_wheel_sample(User_Interaction* ui, int n, double spacing);
    // Nodes farther than radius from the origin get Removed; so do the triangles using
    // such a node. Nothing is deleted or unmarked.
    void cut_geometry_to_confine_to_radius(double radius);
    // Splits every triangle whose area is above half the mean area into three around a
    // new node at its centroid (a copy of its first node, with Original_Position the mean
    // of the three corners'); the new triangles keep the orientation and carry the
    // defaults of a new triangle. Then neighbours, normals and areas are rebuilt.
    // Triangles naming a node outside the node range are kept as they are.
    void upsample_mesh();
    // Every node within radius of (cx, cy, cz) moves by depth along its normal: inward
    // for mode 1, outward for mode 2 (other modes move nothing); normals recomputed.
    void create_deflection_in_surface(double cx, double cy, double cz, double radius, double depth, int mode);
    // Every node with Visit_Mark 0 whose value of the named kind in the set is not
    // NO_VALUE and lies above (direction 1) or below (direction -1) the threshold moves
    // by height along its normal and gets Visit_Mark 1, so a second run moves nothing.
    // Normals are not recomputed. Nothing for an unknown kind or an invalid set.
    void create_value_based_elevation_in_surface(int set, const std::string& value_name, double threshold,
                                                 int direction, double height);
    // Index of the last node of *nodes at exactly (x, y, z); -1 when none (or no vector).
    static int node_xyz_present(const std::vector<Geometry_Vertex>* nodes, double x, double y, double z);

    //==== Mesh decimation (mesh_decimation.cpp) =================================

    // Longest wait for the decimation program before it is stopped.
    static constexpr std::chrono::milliseconds MESH_DECIMATION_TIMEOUT = std::chrono::minutes(5);

    // Reduces the mesh with the program "simplify_mesh" of program_folder, which keeps
    // about `ratio` of the triangles. The mesh goes to the program as "v x y z " / "f a b c "
    // text in a private temporary folder (every node and every triangle, removed ones
    // included), the program runs there without a shell, with the arguments {input,
    // output, ratio}, while ui is pumped, and is stopped after `timeout`; the folder is
    // removed in every case. The result replaces the mesh only when it is usable: nodes
    // with finite coordinates, and at least one triangle within them when the mesh had
    // triangles (out-of-range triangles and lines over 1,000 characters are skipped).
    // Each new triangle takes the Segment_Id and Removed mark of the old triangle nearest
    // to its centre, each new node the value table and Removed mark of the nearest old
    // node (both measured on the positions as read), so removed parts stay removed and
    // segments stay. Then
    // every node's Original_Position := Position less the Centering_Offset (the frame of
    // the import, as every other original), neighbours, one in-place smoothing pass,
    // normals, triangle areas; the members that index old nodes or triangles (path markers
    // and Path_Nodes, LV landmarks and paths, Propagation_Front, Current_Triangle_Ptr, the
    // occurrence lists, Connectivity_Matrix back to 2 x 2 zeros) are reset. Data points,
    // sets and value kinds are not touched: the caller relinks the points (they still name
    // old nodes) and initialises the map afterwards.
    // Progress lines "Max geo nodes number exceeded, simplifying mesh..." and "Geometry
    // nodes number decreased from <old> to <new>...". Failures leave the map unchanged,
    // show a message (when ui is given) and return -1:
    //   "Mesh decimation ratio must be above 0." (ratio not finite or <= 0)
    //   "cant create mesh geo file (surface)"
    //   "Mesh decimation failed (surface): <reason>[: <first error line of the program>]"
    //   "Output file mesh decimation not found! (surface)"
    //   "Mesh decimation output not usable (surface)"
    // Returns 1 when the mesh was replaced.
    int downsample_mesh(const std::filesystem::path& program_folder, double ratio, User_Interaction* ui = nullptr,
                        std::chrono::milliseconds timeout = MESH_DECIMATION_TIMEOUT);
    // After the mesh was replaced (decimation, cut-out to one segment): whatever indexes
    // the old nodes or triangles means nothing on the new mesh. Current_Triangle_Ptr -1,
    // path markers and Path_Nodes, LV landmarks and paths, Propagation_Front, the three
    // occurrence lists cleared, Connectivity_Matrix back to 2 x 2 zeros.
    void reset_node_indexed_members();

    //==== Earlier product's map record (legacy_study.cpp) =======================

    // Earlier product's map record, versions 8-10.
    int load_dravo_object_from_stream(Record_Input& in, User_Interaction* ui);

    //---- Surface record ---------------------------------------------------------------
    // Writes the version-10 record. Progress lines go to ui when given. Returns 1, or -1
    // when the stream failed or a count does not fit its field.
    int save_object_to_stream(Record_Output& out, User_Interaction* ui) const;
    int save_object_to_stream(std::ostream* out, User_Interaction* ui) const;
    // Reads one record of version 1 to 10 at the stream's position. The record is read
    // into temporaries and committed only when it is whole: members a version lacks
    // keep their values. Returns 1; -1 (the map unchanged) for a tag other than
    // "Surface" (the message "Corrupted file - loading surface segment"), a version
    // outside 1 to 10, damage anywhere inside, or a triangle naming a node outside the
    // node range. Damage marks the stream; a wrong tag or version marks it too.
    int load_object_from_stream(Record_Input& in, User_Interaction* ui);
    int load_object_from_stream(std::istream* in, User_Interaction* ui);

    static constexpr std::int32_t Record_Version = 10;
    // The string every surface record starts with.
    static constexpr const char* Record_Tag = "Surface";
    // Smallest possible record (version 1, everything empty).
    static constexpr std::int64_t Min_Record_Size = 87;
};
