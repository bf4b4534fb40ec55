#pragma once

// Missing or non-computable value of a node or data point: stored in files, drawn grey,
// written as an empty field by the exporters. Every use names this constant; the number
// itself appears only where a file format or a message spells it.
inline constexpr double NO_VALUE = -10000.0;
