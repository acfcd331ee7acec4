#include "srxhtml.h"

srxHtml::srxHtml() {
    connect(this, &QTextBrowser::anchorClicked, this, &srxHtml::slotAnchorClicked);
}

void srxHtml::slotAnchorClicked(const QUrl& url) {
    // The browser follows a link into the embedded pages by itself.
    if (url.scheme() != "qrc")
        setSource(url);
}
