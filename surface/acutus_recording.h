#pragma once
// Successive recordings of one Acutus map joined in time and their time resolution
// halved: the per-sample pattern flag series of every node and the local signals of the
// points of data point set 0.

#include <string>

class Surface_Class;

// Why `second`'s recording cannot be appended to `first`'s; "" when it can. Both need
// data point set 0 and the same number of nodes, `second`'s set 0 at least as many
// points as `first`'s, and each of those point pairs one time step (joined series of two
// sampling rates would be one signal on a wrong time axis). A missing map (null) or set
// 0 reads as nodes that differ.
std::string recording_append_problem(const Surface_Class* first, const Surface_Class* second);

// Appends, for every node k of `first`, node k's Focal, LRA and LIA flag series of
// `second`, and for every point k of `first`'s set 0 the samples of point k of
// `second`'s set 0 (time steps unchanged). Each series grows by one allocation, which
// also makes room for `more` further recordings of the same length, so that joining
// several files moves each series once. Call only after recording_append_problem gave "".
void append_recording(Surface_Class& first, const Surface_Class& second, int more = 0);

// Keeps the elements 0, 2, 4, ... of every node's three flag series and of the samples
// of every point of set 0 (n elements keep ceil(n / 2)), in place; each of those
// signals' time step doubles. Set 0 becomes the current set. Nothing without set 0.
void halve_recording(Surface_Class& map);
