/*
 * Converts text both ways; one invalid sequence makes the whole string Latin-1, which returns as
 * different bytes (E9 becomes C3 A9).
 */
#include "ui/forms/text_conversion.h"

#include <QStringDecoder>

QString to_qstring(const std::string& text) {
    // Stateless makes a sequence cut off at the end count as an error, not as input awaiting more.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString decoded = utf8.decode(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
    if (!utf8.hasError()) return decoded;
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

std::string to_8bit(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}
