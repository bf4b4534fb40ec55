#pragma once
// One mapping point of a data point set: where the catheter was, what kind of point it
// is, one value per value kind of the map, and every electrogram recorded with it.

#include "model/electrogram.h"
#include "numerics/numerical_library.h"

#include <array>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

class Computational_Module_Class;
class Record_Input;
class Record_Output;
class User_Interaction;
class Value_Description_Class;

// Point_Type values.
enum Data_Point_Type : int {
    DATA_POINT_NORMAL = 0,
    DATA_POINT_LOCATION_ONLY = 1,
    DATA_POINT_SCAR = 2,
    DATA_POINT_FLOATING = 3,
    DATA_POINT_TRANSIENT_EVENT = 4,
};

constexpr int ECG_LEADS_NUMBER = 12;

// The initial leads of a point: 12 empty electrograms named "I" .. "V6".
struct Named_ECG_Leads {
    static std::array<Electrogram, ECG_LEADS_NUMBER> make();
};

// The 12 surface ECG leads of a point, used as an array. Most points carry no ECG, so
// the leads take no storage until one is written (a lead reached through a non-const
// point counts as written); a reader that leaves them as they were made releases it.
class ECG_Lead_Set {
public:
    using Leads = std::array<Electrogram, ECG_LEADS_NUMBER>;

    const Electrogram& operator[](std::size_t k) const { return leads_.get()[k]; }
    Electrogram& operator[](std::size_t k) { return leads_.edit()[k]; }
    static constexpr std::size_t size() { return ECG_LEADS_NUMBER; }
    const Electrogram* data() const { return leads_.get().data(); }
    Electrogram* data() { return leads_.edit().data(); }
    Leads::const_iterator begin() const { return leads_.get().begin(); }
    Leads::const_iterator end() const { return leads_.get().end(); }
    Leads::iterator begin() { return leads_.edit().begin(); }
    Leads::iterator end() { return leads_.edit().end(); }

    bool held() const noexcept { return leads_.held(); }
    void release_if_initial() { leads_.release_if_initial(); }

    bool operator==(const ECG_Lead_Set&) const = default;

private:
    Lazy_Value<Leads, Named_ECG_Leads> leads_;
};

// What a recomputation of points' values did: how many values it replaced by another
// number, how many voltages it could not recompute and so left as they were, and how
// many points it left without a LAT (the detector found no activation at the current
// reference and gate).
struct Values_Update {
    int Changed = 0;
    int Kept = 0;
    int Without_LAT = 0;
    Values_Update& operator+=(const Values_Update& o) {
        Changed += o.Changed;
        Kept += o.Kept;
        Without_LAT += o.Without_LAT;
        return *this;
    }
};

class Data_Point {
public:
    Data_Point();

    std::string Class_Label = ": Data_Point";  // suffix of the set_value message
    std::vector<double> Values;                // one per value kind; NO_VALUE = none
    Tamrel_Numerical_Library Numerical_Library;
    int Point_Type = DATA_POINT_NORMAL;
    int Utilized = 1;
    int Displayed = 1;
    double Sort_Key = 0.0;                      // not stored
    std::vector<int> Aux_Indices;               // not stored, copied with the point
    int Spare_Int_1 = -1;
    int Identifier = 0;
    std::array<double, 3> Position{0.0, 0.0, 0.0};           // mm
    std::array<double, 3> Original_Position{0.0, 0.0, 0.0};  // as imported
    Electrogram Roving_Signal;
    Electrogram Reference_Signal;
    Electrogram Reference_Signal_2;
    Electrogram ECG_Signal;
    ECG_Lead_Set ECG_Leads;                     // "I" .. "V6"
    std::vector<Electrogram> Channel_Signals;
    int Reference_Annotation = 0;               // sample index
    int LAT_Annotation = 0;                     // sample index; NO_VALUE (-10000) = not annotated
    int Spare_Int_2 = 0;
    int Spare_Int_3 = 0;
    int Spare_Int_4 = 0;
    int Spare_Int_5 = 0;
    int Spare_Int_6 = 0;
    std::vector<double> Spare_Reals;
    int Closest_Node = -1;                      // linked mesh node, -1 none
    std::vector<int> Neighbouring_Data_Points;  // not stored: points of the set within the radius
    double Neighbourhood_Radius = 0.0;          // not stored
    std::vector<int> Closest_Nodes;             // stored from version 5
    std::array<double, 3> Display_Colour{0.0, 0.0, 0.0};  // not stored
    int Segment_Id = -1;                        // not stored; -1 = not linked to the mesh
    double Filtered_Value = 0.0;                // alias Ring_Flag; scratch of the spatial filter
    std::array<int, 3> Display_Work{0, 0, 0};   // not stored
    int CHI_Group = 0;                          // not stored: group flag of the CHI batch

    // The ring of the point (the nodes bordering the disc around it) is kept in Closest_Nodes.
    std::vector<int>& Ring_Nodes() { return Closest_Nodes; }
    const std::vector<int>& Ring_Nodes() const { return Closest_Nodes; }

    static constexpr const char* LEAD_NAMES[ECG_LEADS_NUMBER] = {"I",  "II", "III", "avL", "avR", "avF",
                                                                "V1", "V2", "V3",  "V4",  "V5",  "V6"};

    // Value of the kind `name` (the last kind of that name in the table). Values is first
    // padded with NO_VALUE to the table's length; an unknown name gives NO_VALUE.
    double get_value(const std::string& name, const std::vector<Value_Description_Class>& table);
    // Stores the value under the kind `name`. A name the table lacks: the message
    // "adding value to master values list, set_value : Data_Point" goes to ui (when given)
    // and a default kind of that name is appended to the table. Returns true.
    bool set_value(const std::string& name, double value, std::vector<Value_Description_Class>& table,
                   User_Interaction* ui = nullptr);
    int get_values_number() const { return static_cast<int>(Values.size()); }

    // LAT_Annotation from the roving signal: algorithm 7 takes the last local peak strictly
    // inside the window (none: unchanged), the others the detector over the window.
    void find_roving_catheter_LAT_in_data_point(const Computational_Module_Class& parameters);
    // LAT (ms from the reference) and peak-to-peak voltage around the LAT, stored under the
    // last LAT-flagged and the last voltage-flagged kinds; nothing when either is missing.
    // The LAT always follows LAT_Annotation at the current reference: without an
    // annotation it is NO_VALUE (a LAT from another reference would mean nothing). A
    // voltage that cannot be recomputed (no LAT annotation; no sample in the amplitude
    // window) keeps the one the point had (NO_VALUE when it had none): an amplitude does
    // not depend on the reference. Returns how many values changed, how many voltages were
    // kept, and whether the point was left without a LAT.
    Values_Update calculate_values_in_data_point(std::vector<Value_Description_Class>& table,
                                                 const Computational_Module_Class& parameters,
                                                 User_Interaction* ui = nullptr);

    // The value exists (not NO_VALUE) and the point is Normal or Scar.
    bool is_data_point_value_valid(const std::string& name, const std::vector<Value_Description_Class>& table);
    // Normal points only; the argument is not used.
    bool valid_for_mapping(int mapping_system) const;
    // "Normal", "LO", "Scar", "Floating", "TE", any other type "Unfefined"; the mapping
    // system argument does not change the text.
    std::string data_point_type(int mapping_system) const;

    // Set order: a < b when a's Sort_Key is GREATER (largest first).
    bool operator<(const Data_Point& other) const { return Sort_Key > other.Sort_Key; }

    static constexpr std::int32_t Record_Version = 5;
    static constexpr std::int64_t Min_Record_Size = 700;  // 16 empty version-1 electrograms and counts

    // Version-5 record. Writer: 1, or -1 when a count does not fit its field. Reader:
    // versions 1-5, result 1 (members a version lacks keep their values); another version
    // -1 with only the version consumed, point unchanged and damage marked. Nested records
    // are checked: the reader stops at the first damage.
    int save_object_to_stream(std::ostream* out) const;
    int save_object_to_stream(Record_Output& out) const;
    int load_object_from_stream(std::istream* in);
    int load_object_from_stream(Record_Input& in);
    int load_dravo_object_from_stream(Record_Input& in, const class Values_List_Class* value_table = nullptr, User_Interaction* ui = nullptr);  // earlier product

    // The amplitude window [start, stop) of calculate_values_in_data_point for a LAT,
    // reference and time step; start == stop when no candidate lies on a side.
    static void voltage_window(const Computational_Module_Class& parameters, int reference, int lat, double ts,
                               int* start, int* stop);

private:
    int value_index(const std::string& name, const std::vector<Value_Description_Class>& table) const;
};

// The time step a computation uses: a step of 0 or one that is not finite counts as 1.0.
double usable_time_step(double ts);
