#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Index checks for the int indices the records use (-1 meaning "none").

// True when index names an element of a container holding count elements.
inline bool valid_index(std::int64_t index, std::size_t count) {
    return index >= 0 && static_cast<std::uint64_t>(index) < count;
}

// The element at index, or nullptr when the index is outside the vector.
template <class T>
T* checked_at(std::vector<T>& v, std::int64_t index) {
    return valid_index(index, v.size()) ? &v[static_cast<std::size_t>(index)] : nullptr;
}
template <class T>
const T* checked_at(const std::vector<T>& v, std::int64_t index) {
    return valid_index(index, v.size()) ? &v[static_cast<std::size_t>(index)] : nullptr;
}
