#pragma once
// The single-surface file (".surface.zentrel"): exactly one surface record, nothing
// before or after it.

#include <string>

class Surface_Class;
class User_Interaction;

// Writes the map's record, replacing `path` atomically. 1 written; -1 when it cannot be
// written: the message "Unable to save surface file: " with the path and the reason goes
// to ui and an existing file is left as it was.
int save_surface_file(const Surface_Class& map, const std::string& path, User_Interaction& ui);

// Reads the file's record into a fresh map that replaces `map` on success. 1 loaded;
// -1 the file cannot be opened; -2 the surface record is damaged (nothing said: the caller
// reports it); -3 the file is no surface record, which the record reader has already said
// through ui ("Corrupted file - loading surface segment"). The map is unchanged on failure
// and is not initialised.
int load_surface_file(const std::string& path, Surface_Class& map, User_Interaction& ui);
