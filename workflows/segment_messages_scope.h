#pragma once
// Points the segment list's messages (a region name it had to add) at a batch case's
// interaction for as long as it lives, so they go to the log instead of a box.

#include "model/segments_list.h"
#include "numerics/user_interaction.h"

class Segment_Messages_Scope {
public:
    Segment_Messages_Scope(Segments_List_Class& list, User_Interaction& ui) : list_(list), saved_(list.UI) {
        list_.UI = &ui;
    }
    ~Segment_Messages_Scope() { list_.UI = saved_; }
    Segment_Messages_Scope(const Segment_Messages_Scope&) = delete;
    Segment_Messages_Scope& operator=(const Segment_Messages_Scope&) = delete;

private:
    Segments_List_Class& list_;
    User_Interaction* saved_;
};
