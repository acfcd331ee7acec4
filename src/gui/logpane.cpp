#include "logpane.h"

#include <utility>

namespace {

constexpr qsizetype keptCharacters = 10000;

// A wrong clock gives a log entry for every observation. Laying the text out for each would freeze the window.
constexpr int restMs = 100;

} // namespace

LogPane::LogPane() {
    rest.setSingleShot(true);
    connect(&rest, &QTimer::timeout, this, &LogPane::refresh);
}

void LogPane::addEntry(const QString& entry) {
    text += '\n' + QString(entry).replace("\r\n", "\n");
    text.remove(0, std::max<qsizetype>(text.size() - keptCharacters, 0));
    changed = true;
    if (!rest.isActive())
        refresh();
}

void LogPane::refresh() {
    if (!std::exchange(changed, false))
        return;
    setPlainText(text);
    moveCursor(QTextCursor::End);
    rest.start(restMs);
}
