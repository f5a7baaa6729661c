// The lobby's texts as Qt strings, with their "%s" places filled in order.
#pragma once

#include <QString>
#include <QStringList>
#include <string_view>

namespace lobby {

inline QString Text(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline QString Fill(std::string_view pattern, const QStringList& values) {
    QString text = Text(pattern);
    qsizetype at = 0;
    for (const QString& value : values) {
        at = text.indexOf("%s", at);
        if (at < 0)
            break;
        text.replace(at, 2, value);
        at += value.size();
    }
    return text;
}

}  // namespace lobby
