#pragma once
// Window_Refresh for tests without a window: every call recorded as one line, in order
// ("study_loaded", "map_added 0 2600", "caption Zentrel", "write_picture a.jpg", ...); the
// caption and the pictures kept; the close of the open study answered by a setting
// (emptying the study when it closes).

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "numerics/conversions.h"
#include "surface/study.h"
#include "workflows/window_refresh.h"

class Recording_Window_Refresh : public Window_Refresh {
public:
    explicit Recording_Window_Refresh(STUDY_Class& study) : study_(study) {}

    void study_loaded() override { calls.push_back("study_loaded"); }
    void map_added(int m, std::optional<double> pane_samples) override {
        calls.push_back("map_added " + std::to_string(m) + (pane_samples ? " " + format_double(*pane_samples) : ""));
    }
    void values_changed() override { calls.push_back("values_changed"); }
    void study_changed() override { calls.push_back("study_changed"); }
    void study_emptied() override { calls.push_back("study_emptied"); }
    void caption(const std::string& text) override {
        calls.push_back("caption " + text);
        shown_caption = text;
    }
    void repaint_view(bool initial_zoom) override { calls.push_back(initial_zoom ? "repaint_view zoom" : "repaint_view"); }
    // Not a line of its own: only whether the hourglass is left on matters.
    void busy(bool on) override { busy_depth += on ? 1 : -1; }
    void show_log_until_closed() override { calls.push_back("show_log_until_closed"); }
    bool close_study() override {
        calls.push_back("close_study");
        if (close_answer) {
            study_.Surfaces.clear();
            study_.Current_Surface = -1;
        }
        return close_answer;
    }
    void show_picture(const Picture& picture, bool wait) override {
        calls.push_back(std::string(wait ? "show_picture_and_wait" : "show_picture"));
        shown.push_back(picture);
    }
    std::string write_picture(const Picture& picture, const std::filesystem::path& path) override {
        calls.push_back("write_picture " + path.filename().string());
        written.emplace_back(path, picture);
        const auto failure = write_failures.find(path.filename().string());
        return failure == write_failures.end() ? "" : failure->second;
    }

    // The pictures written, as the descriptions of kind P in order.
    template <class P>
    std::vector<P> written_of() const {
        std::vector<P> out;
        for (const auto& [path, picture] : written)
            if (const P* p = std::get_if<P>(&picture)) out.push_back(*p);
        return out;
    }

    std::vector<std::string> calls;
    std::string shown_caption;
    bool close_answer = true;  // false: the person keeps the open study
    int busy_depth = 0;        // the hourglasses on (0: the arrow)
    std::vector<Picture> shown;
    std::vector<std::pair<std::filesystem::path, Picture>> written;
    std::map<std::string, std::string> write_failures;  // picture file name -> why it cannot be written

private:
    STUDY_Class& study_;
};
