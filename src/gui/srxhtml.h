#pragma once

#include <QTextBrowser>

/// The browser of the help page.
class srxHtml : public QTextBrowser {
    Q_OBJECT

public:
    srxHtml();

public slots:
    void slotAnchorClicked(const QUrl& url);
};
