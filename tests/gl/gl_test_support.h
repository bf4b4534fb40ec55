#pragma once
// Shared by the GL tests: keeping the GL driver loaded for the leak checker, and
// capturing Qt's log lines.

#include <QString>
#include <QtGlobal>

#include <dlfcn.h>
#include <link.h>

#include <string>

// The GL driver is unloaded when the application closes its X connection; a leak
// report from inside it then names no module and no suppression can match it. Pinning
// the loaded driver libraries keeps their names in the report (tests/lsan.supp).
inline void keep_gl_driver_loaded() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            const std::string path = info->dlpi_name ? info->dlpi_name : "";
            if (path.find("/dri/") != std::string::npos || path.find("libgallium") != std::string::npos ||
                path.find("libLLVM") != std::string::npos || path.find("libGLX_mesa") != std::string::npos) {
                dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            }
            return 0;
        },
        nullptr);
}

// Collects Qt's log lines while it exists.
class Captured_Log {
public:
    Captured_Log() {
        lines().clear();
        previous_ = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
            lines() += text.toStdString() + "\n";
        });
    }
    ~Captured_Log() { qInstallMessageHandler(previous_); }
    Captured_Log(const Captured_Log&) = delete;
    Captured_Log& operator=(const Captured_Log&) = delete;

    std::string text() const { return lines(); }
    // Lines containing the part.
    int count(const std::string& part) const {
        int n = 0;
        std::size_t from = 0;
        const std::string& all = lines();
        while (from < all.size()) {
            const std::size_t end = all.find('\n', from);
            if (all.substr(from, end - from).find(part) != std::string::npos) ++n;
            if (end == std::string::npos) break;
            from = end + 1;
        }
        return n;
    }

private:
    static std::string& lines() {
        static std::string all;
        return all;
    }
    QtMessageHandler previous_ = nullptr;
};
