#pragma once

#include <QTableWidgetItem>

/// The cell that shows how much a stream has delivered. Its table owns it; it is used by the main thread only.
class srxTableItem : public QObject, public QTableWidgetItem {
    Q_OBJECT

public:
    srxTableItem();

public slots:
    void slotNewBytes(const QByteArray& staID, double nbyte);

private:
    void showCount();

    double count = 0;
};
