#pragma once
// Window_Refresh for tests without a window: every call recorded as one line, in order
// ("study_loaded", "map_added 0 2600", "caption Zentrel", "write_picture a.jpg", ...); the
// caption, the pictures and the view requests kept; the close of the open study answered
// by a setting (emptying the study when it closes); the 3D view's renderings and the
// analysis band given by the test (none by default: a window without a drawing 3D view),
// each request's study part done as the window does it.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "numerics/conversions.h"
#include "surface/study.h"
#include "workflows/lara_time_shifts.h"
#include "workflows/view_pictures.h"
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
    View_Pair render_view_pair(const View_Request& request) override {
        calls.push_back("render_view_pair" + (request.Value.empty() ? std::string() : " " + request.Value));
        view_requests.push_back(request);
        show_view_request(study_, request);
        View_Pair pair;
        pair.Width = view_width;
        pair.Height = view_height;
        if (view_picture) {
            pair.AP = view_picture(request, true);
            pair.PA = view_picture(request, false);
        }
        end_view_request(study_, request);
        return pair;
    }
    Decoded_Picture analysis_band(const LARA_Time_Shifts& run, const std::vector<std::string>& summary) override {
        calls.push_back(run.Ran ? "analysis_band" : "analysis_band without a run");
        band_summaries.push_back(summary);
        return band;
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

    // The file names of the pictures written, in order; each is expected in `folder`.
    std::vector<std::string> written_names(const std::filesystem::path& folder) const {
        std::vector<std::string> out;
        for (const auto& entry : written) {
            EXPECT_EQ(entry.first.parent_path(), folder) << entry.first;
            out.push_back(entry.first.filename().string());
        }
        return out;
    }

    std::vector<std::string> calls;
    std::string shown_caption;
    bool close_answer = true;  // false: the person keeps the open study
    int busy_depth = 0;        // the hourglasses on (0: the arrow)
    std::vector<Picture> shown;
    std::vector<std::pair<std::filesystem::path, Picture>> written;
    std::map<std::string, std::string> write_failures;  // picture file name -> why it cannot be written
    std::vector<View_Request> view_requests;
    int view_width = 400;  // the 3D panel's size the renderings report
    int view_height = 300;
    // The rendering of a request, front (AP) or back; empty: no drawing 3D view. It runs
    // with the request's study part done.
    std::function<Decoded_Picture(const View_Request&, bool ap)> view_picture;
    Decoded_Picture band;                                  // the analysis band given
    std::vector<std::vector<std::string>> band_summaries;  // the summary lines of each band asked

private:
    STUDY_Class& study_;
};
