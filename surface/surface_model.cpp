// The map as a data type: nothrow moves and the range checks of the current indices.

#include "surface/surface.h"
#include "numerics/index_checks.h"

#include <type_traits>
#include <utility>

// Asserts at compile time how maps may be moved and copied, and turns the stored current indices
// into checked lookups. The point and deleted-point checks first test the current set, because
// those indices select an element inside that set. A point lookup that fails either check gives a
// null pointer instead of an element access.
static_assert(std::is_nothrow_move_constructible_v<Surface_Class>,
              "growing a vector of maps must move them, never copy");
static_assert(std::is_nothrow_move_assignable_v<Surface_Class>);
static_assert(std::is_copy_constructible_v<Surface_Class>);

bool Surface_Class::data_points_set_ptr_in_range() const {
    return Current_Data_Points_Set_Ptr >= 0 &&
           static_cast<std::size_t>(Current_Data_Points_Set_Ptr) < Data_Point_Set.size();
}

bool Surface_Class::data_point_ptr_in_range() const {
    if (!data_points_set_ptr_in_range()) return false;
    const auto& points = Data_Point_Set[static_cast<std::size_t>(Current_Data_Points_Set_Ptr)].Data_Points;
    return valid_index(Current_Data_Point_Ptr, points.size());
}

// std::as_const selects the const overload, which does the range check; without it this function
// would call itself without end. The object is not const here, so casting the result back is
// allowed.
Data_Point* Surface_Class::current_data_point() {
    return const_cast<Data_Point*>(std::as_const(*this).current_data_point());
}

const Data_Point* Surface_Class::current_data_point() const {
    if (!data_point_ptr_in_range()) return nullptr;
    return &Data_Point_Set[static_cast<std::size_t>(Current_Data_Points_Set_Ptr)]
                .Data_Points[static_cast<std::size_t>(Current_Data_Point_Ptr)];
}

bool Surface_Class::deleted_data_point_ptr_in_range() const {
    if (!data_points_set_ptr_in_range()) return false;
    const auto& removed =
        Data_Point_Set[static_cast<std::size_t>(Current_Data_Points_Set_Ptr)].Removed_Data_Points;
    return Current_Deleted_Data_Point_Ptr >= 0 &&
           static_cast<std::size_t>(Current_Deleted_Data_Point_Ptr) < removed.size();
}
