#pragma once
// Text between the core's 8-bit strings and Qt. The core holds bytes: text the
// program writes itself is UTF-8, files from other systems may be Latin-1.

#include <QString>
#include <string>

// Bytes for display: UTF-8 when they are valid UTF-8, otherwise Latin-1 (every byte
// one character), so no byte is ever lost or shown as a replacement mark.
QString to_qstring(const std::string& text);

// Text from the GUI as UTF-8 bytes for the core.
std::string to_8bit(const QString& text);
