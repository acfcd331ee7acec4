/*
 * Shows the streams as rows and turns the rows back into entry texts. addEntries parses each text
 * and spreads its six fields over a row, with a byte counter at the end; entries() reads the same
 * cells back, so edits by the user need no separate bookkeeping. Every row gets an item in every
 * column, and the other methods rely on this when they use item() without a check for null.
 */
#include "streamtable.h"

#include "metrics.h"
#include "srxtableitem.h"
#include "streamentry.h"

#include <QHeaderView>

// Bytes is the last enumerator, so Bytes + 1 is the number of columns, 7, and the labels must
// follow the order of the enum.
StreamTable::StreamTable() : QTableWidget(0, Bytes + 1) {
    setHorizontalHeaderLabels({"account", "mountpoint", "decoder", "lat", "long", "nmea", "bytes"});
    for (const auto& [column, width] : {std::pair{Address, 25}, {Decoder, 9}, {Latitude, 7}, {Longitude, 7}, {Nmea, 5}})
        setColumnWidth(column, width * wWidth(font()));
    // Hidden but still filled, because entries() needs the account to rebuild the whole entry.
    hideColumn(Account);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setStretchLastSection(true);
    setShowGrid(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(ExtendedSelection);
    setSelectionBehavior(SelectRows);
}

bool StreamTable::addEntries(const QStringList& entries) {
    // Counts only the parsed entries, so skipped ones leave no gap; new rows go in above the
    // existing ones until the sort.
    int row = 0;
    for (const QString& text : entries) {
        const auto entry = StreamEntry::parse(text);
        if (!entry)
            continue;
        const bool sendsPosition = entry->nmea == "yes";
        insertRow(row);
        setCell(row, Account, new QTableWidgetItem(entry->account), false);
        setCell(row, Address, new QTableWidgetItem(entry->address), false);
        setCell(row, Decoder, new QTableWidgetItem(entry->format), true);
        setCell(row, Latitude, new QTableWidgetItem(entry->latitude), sendsPosition);
        setCell(row, Longitude, new QTableWidgetItem(entry->longitude), sendsPosition);
        setCell(row, Nmea, new QTableWidgetItem(entry->nmea), false);
        setCell(row, Bytes, new srxTableItem, false);
        ++row;
    }
    sortItems(Address);
    return row > 0;
}

void StreamTable::setCell(int row, Column column, QTableWidgetItem* cell, bool editable) {
    cell->setFlags(cell->flags().setFlag(Qt::ItemIsEditable, editable));
    setItem(row, column, cell);
}

void StreamTable::removeSelectedRows() {
    // Noted first, because removing the current row moves the selection.
    QList<int> rows;
    for (int row = 0; row < rowCount(); ++row) {
        if (item(row, Address)->isSelected())
            rows.prepend(row);
    }
    // The rows are in descending order, say 4 and then 1, so a removal does not shift those still
    // to come.
    for (const int row : rows)
        removeRow(row);
}

QStringList StreamTable::entries() const {
    QStringList result;
    for (int row = 0; row < rowCount(); ++row) {
        const auto text = [&](Column column) { return item(row, column)->text(); };
        result += StreamEntry{text(Account), text(Address), text(Decoder), text(Latitude), text(Longitude), text(Nmea)}
                      .toString();
    }
    return result;
}

srxTableItem* StreamTable::counter(int row) const {
    // The cast relies on addEntries, which puts an srxTableItem into this column.
    return static_cast<srxTableItem*>(item(row, Bytes));
}
