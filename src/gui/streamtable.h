#pragma once

#include <QTableWidget>

class srxTableItem;

/// The main window's table of streams, one row per stream entry, sorted by address.
class StreamTable : public QTableWidget {
public:
    StreamTable();

    /// Adds a row for each usable entry, and returns whether there was any.
    bool addEntries(const QStringList& entries);

    void removeSelectedRows();

    /// The stream entry of each row, with what the user has edited.
    QStringList entries() const;

    srxTableItem* counter(int row) const;

private:
    enum Column { Account, Address, Decoder, Latitude, Longitude, Nmea, Bytes };

    void setCell(int row, Column column, QTableWidgetItem* cell, bool editable);
};
