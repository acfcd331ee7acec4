#pragma once

#include <QTextBrowser>
#include <QTimer>

/// Shows the newest 10000 characters of the log as plain text, scrolled to the end.
class LogPane : public QTextBrowser {
public:
    LogPane();

    void addEntry(const QString& entry);

private:
    void refresh();

    QString text;
    bool changed = false;
    QTimer rest; ///< runs for a moment after each refresh
};
