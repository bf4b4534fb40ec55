// The single-surface file: one surface record.

#include "surface/surface_file.h"

#include "model/record_stream.h"
#include "numerics/file_utils.h"
#include "numerics/user_interaction.h"
#include "surface/file_input_buffer.h"
#include "surface/surface.h"

#include <istream>
#include <optional>
#include <string>
#include <vector>

namespace {

// The caller's interface with its messages held back: the record reader's progress lines
// still show, but a failure is reported once, by the caller, with the file's name.
class Without_Messages final : public User_Interaction {
public:
    explicit Without_Messages(User_Interaction& ui) : ui_(ui) {}
    void message(const std::string&) override {}
    Answer question(const std::string& text, Buttons buttons) override { return ui_.question(text, buttons); }
    Text_Answer ask_text(const std::string& caption, const std::string& text) override {
        return ui_.ask_text(caption, text);
    }
    std::string last_text() const override { return ui_.last_text(); }
    Range_Answer ask_start_stop_step(const std::string& caption, const std::string& start, const std::string& stop,
                                     const std::string& step) override {
        return ui_.ask_start_stop_step(caption, start, stop, step);
    }
    std::optional<std::string> open_file(const File_Request& r) override { return ui_.open_file(r); }
    std::optional<std::vector<std::string>> open_files(const File_Request& r) override { return ui_.open_files(r); }
    std::optional<std::string> save_file(const File_Request& r) override { return ui_.save_file(r); }
    std::optional<std::string> choose_folder(const std::string& title, const std::string& start) override {
        return ui_.choose_folder(title, start);
    }
    int select_from_list(const std::string& caption, std::vector<std::string>& items,
                         const std::vector<std::string>& buttons) override {
        return ui_.select_from_list(caption, items, buttons);
    }
    void progress_clear() override { ui_.progress_clear(); }
    void progress_add(const std::string& line) override { ui_.progress_add(line); }
    void progress_replace_last(const std::string& line) override { ui_.progress_replace_last(line); }
    void progress_caption(const std::string& caption) override { ui_.progress_caption(caption); }
    void progress_show() override { ui_.progress_show(); }
    void progress_hide() override { ui_.progress_hide(); }
    void pump() override { ui_.pump(); }

private:
    User_Interaction& ui_;
};

}  // namespace

int save_surface_file(const Surface_Class& map, const std::string& path, User_Interaction& ui) {
    const std::string error = write_file_atomically(path, [&](std::ostream& stream) {
        Record_Output out(stream);
        return map.save_object_to_stream(out, &ui) == 1;
    });
    if (!error.empty()) {
        ui.message("Unable to save surface file: " + path + "\n" + error);
        return -1;
    }
    return 1;
}

int load_surface_file(const std::string& path, Surface_Class& map, User_Interaction& ui) {
    File_Input_Buffer buffer;
    if (!buffer.open(path)) return -1;
    std::istream file(&buffer);
    Record_Input in(file);
    Surface_Class fresh;
    Without_Messages quiet(ui);
    if (fresh.load_object_from_stream(in, &quiet) != 1 || in.damaged()) return -2;
    map = std::move(fresh);
    return 1;
}
