/*
 * Adds up the byte counts reported to it and shows the sum in units that grow by factors of 1000.
 */
#include "srxtableitem.h"

srxTableItem::srxTableItem() {
    showCount();
}

void srxTableItem::slotNewBytes(const QByteArray& /*staID*/, double nbyte) {
    count += nbyte;
    showCount();
}

void srxTableItem::showCount() {
    // Only a minimum: 2500 bytes give "2.5" padded to five characters.
    constexpr int width = 5;
    if (count < 1e3)
        setText(QString("%1 byte(s)").arg(static_cast<int>(count)));
    else if (count < 1e6)
        setText(QString("%1 kb").arg(count / 1e3, width));
    else
        setText(QString("%1 Mb").arg(count / 1e6, width));
}
