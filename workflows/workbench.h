#pragma once
// What a study workflow works on: references to what the main window owns (the window
// keeps owning all of it). The window builds one with its workbench() for each command;
// a test builds one over objects of its own (tests/workflows/workflow_fixture.h).
//
//   run_point_by_point_batch(workbench(), parameters);   // in a handler of the window
//
// A workflow reads and changes the study through it, talks to the person only through
// UI, and tells the window what changed only through Refresh. Its members are references:
// a workflow takes a const Workbench& and still changes what they refer to.

#include <chrono>
#include <functional>
#include <string>

class Application_Settings_Class;
class Data_IO_Class;
class Folder_Listing;
class NL_Analysis_Model;
class Recurrence_Diagram_Class;
class STUDY_Class;
class Segments_List_Class;
class Symbolic_Dynamics_Class;
class User_Interaction;
class Window_Refresh;
struct Program_Paths;

struct Workbench {
    STUDY_Class& Study;                 // the open study
    STUDY_Class& Second_Study;          // for appending a recording and comparing two studies
    Data_IO_Class& Data_IO;             // the importer; Data_Folder_Path is the last folder chosen
    Folder_Listing& Folder_Files;       // the files of the folder a batch walks (its one snapshot)
    Segments_List_Class& Segments;      // the segment names
    const Program_Paths& Paths;         // the program folder (outside programs), user and home folders
    Application_Settings_Class& Settings;      // the settings the commands use (maximum mesh nodes, ...)
    Recurrence_Diagram_Class& Recurrence_Diagram;
    Symbolic_Dynamics_Class& Pattern_Words;    // the pattern words of the symbolic dynamics
    NL_Analysis_Model& Analysis;        // the signal analysis window's model
    User_Interaction& UI;
    Window_Refresh& Refresh;
    // Confirmation boxes at the end of commands are shown only while set; a batch clears
    // it while its cases run.
    bool& Show_Messages;
    // The case file a batch step loaded last: its study stays open after the batch and
    // the caption names it.
    std::string& Open_Case;
    // The clock of the batches' start and stop times.
    const std::function<std::chrono::system_clock::time_point()>& Clock;
};

// Clears a Show_Messages flag while it lives (unless keep) and restores it on every way out.
class Quiet_Messages {
public:
    explicit Quiet_Messages(bool& flag, bool keep = false) : flag_(flag), saved_(flag) {
        if (!keep) flag_ = false;
    }
    ~Quiet_Messages() { flag_ = saved_; }
    Quiet_Messages(const Quiet_Messages&) = delete;
    Quiet_Messages& operator=(const Quiet_Messages&) = delete;

private:
    bool& flag_;
    bool saved_;
};
