#pragma once

#include <QDialog>

class QPushButton;
class srxHtml;

/// A modeless help window, which shows itself. Closing only hides it; it goes with its parent.
class srxHlpDlg : public QDialog {
    Q_OBJECT

public:
    srxHlpDlg(QWidget* parent, const QUrl& url);

public slots:
    void backwardAvailable(bool available);
    void forwardAvailable(bool available);

private:
    srxHtml* browser;
    QPushButton* backwardButton;
    QPushButton* forwardButton;
    QPushButton* closeButton;
};
