/*
 * Builds a help window around one browser: the buttons drive its history, and its signals report
 * back whether a step in either direction is possible, which enables or disables the matching
 * button.
 */
#include "srxhlpdlg.h"

#include "metrics.h"
#include "srxhtml.h"

#include <QBoxLayout>
#include <QPushButton>

srxHlpDlg::srxHlpDlg(QWidget* parent, const QUrl& url)
    : QDialog(parent), browser(new srxHtml), backwardButton(new QPushButton("Backward")),
      forwardButton(new QPushButton("Forward")), closeButton(new QPushButton("Close")) {
    const int w = wWidth(font());
    setWindowTitle("Help Contents");
    browser->setSource(url);
    // The first page is loaded before the signals are connected, so the initial state of both
    // buttons is set by hand.
    backwardAvailable(false);
    forwardAvailable(false);

    connect(browser, &srxHtml::backwardAvailable, this, &srxHlpDlg::backwardAvailable);
    connect(browser, &srxHtml::forwardAvailable, this, &srxHlpDlg::forwardAvailable);
    connect(backwardButton, &QPushButton::clicked, browser, &srxHtml::backward);
    connect(forwardButton, &QPushButton::clicked, browser, &srxHtml::forward);
    connect(closeButton, &QPushButton::clicked, this, &srxHlpDlg::close);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {backwardButton, forwardButton, closeButton}) {
        button->setMaximumWidth(10 * w);
        buttons->addWidget(button);
    }
    // This layout is installed on the dialog, so the browser and the buttons become the dialog's
    // children and are deleted with it.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(browser);
    layout->addLayout(buttons);

    resize(60 * w, 60 * w);
    show();
}

void srxHlpDlg::backwardAvailable(bool available) {
    backwardButton->setEnabled(available);
}

void srxHlpDlg::forwardAvailable(bool available) {
    forwardButton->setEnabled(available);
}
