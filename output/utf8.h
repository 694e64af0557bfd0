// The core's UTF-8 text and Qt's strings, each way, for the code between
// them (the window, the files).
#pragma once

#include <QByteArray>
#include <QString>

#include <string>
#include <string_view>

namespace vx {

inline QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string Utf8(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

} // namespace vx
