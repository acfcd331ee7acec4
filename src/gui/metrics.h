#pragma once

#include <QFontMetrics>

/// The unit of most sizes: the width of a "w".
inline int wWidth(const QFont& font) {
    return QFontMetrics(font).horizontalAdvance('w');
}
