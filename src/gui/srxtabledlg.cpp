/*
 * Fetches a caster's source-table, shows its stream records in a sortable table and turns the
 * selected rows into stream entries. The records pass from slotGetTable to showStreams, which
 * splits them into cells, and accept reads those cells back through entryOfRow. An entry combines
 * its row with whatever the host, port and account fields hold when OK is pressed. The cells are
 * therefore the only copy of the records that outlives the download slot.
 */
#include "srxtabledlg.h"

#include "metrics.h"
#include "settings.h"
#include "sourcetable.h"
#include "whatsthis.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QWhatsThis>

namespace {

struct Column {
    const char* label;
    int width; // w-widths; 0 for the view's default
};

// The position in this list is the table column, so the order must stay that of the fields in a
// record, without the leading kind.
constexpr Column columns[] = {{"mountpoint", 10}, {"identifier", 0}, {"format", 8},     {"format-details", 15},
                              {"carrier", 8},     {"system", 8},     {"network", 8},    {"country", 8},
                              {"latitude", 8},    {"longitude", 8},  {"nmea", 8},       {"solution", 8},
                              {"generator", 15},  {"compress.", 8},  {"authentic.", 8}, {"fee", 8},
                              {"bitrate", 8},     {"misc", 15}};

/// The view reserves every cell of every row, so one record with thousands of fields must not set its width.
constexpr int maxColumns = 32;

/// The kind of record has no column.
constexpr int columnOf(sourcetable::StreamField field) {
    // Matches cellTexts, which drops the first part of a record: field 1 stands in column 0.
    return field - 1;
}

// Splits a record at its semicolons, without the kind and the line end: "STR;ABCD0;Town\r\n" gives
// "ABCD0" and "Town". Empty fields stay as empty texts, so the later ones keep their columns.
QStringList cellTexts(QString record) {
    while (record.endsWith('\n') || record.endsWith('\r'))
        record.chop(1);
    QStringList texts = record.split(';').mid(1, maxColumns);
    // A short record may end before this field, hence the test. Any text other than exactly "0"
    // becomes "yes", an empty one included.
    if (constexpr int nmea = columnOf(sourcetable::Nmea); nmea < texts.size())
        texts[nmea] = texts[nmea] == "0" ? "no" : "yes";
    return texts;
}

} // namespace

srxTableDlg::srxTableDlg(QWidget* parent) : QDialog(parent), table(new QTableWidget) {
    setMinimumSize(600, 400);
    setWindowTitle(tr("Add Mountpoints"));
    table->setWhatsThis(tr(whatsthis::sourceTable));
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(createFields());
    layout->addWidget(table);
    layout->addLayout(createButtons());
}

int srxTableDlg::getFullTable(const QString& casterHost, int casterPort, QStringList& allLines, bool alwaysRead) {
    return sourcetable::getFullTable(casterHost, casterPort, allLines, alwaysRead);
}

QLayout* srxTableDlg::createFields() {
    auto* grid = new QGridLayout;
    // A field takes two grid columns, one for the label and one for the input, which is why the
    // calls below pass 0 or 2 as the column.
    const auto add = [&](int row, int column, const QString& label, settings::Key key, int width, const char* help) {
        auto* field = new QLineEdit(settings::text(key));
        field->setMaximumWidth(width * wWidth(field->font()));
        field->setWhatsThis(tr(help));
        grid->addWidget(new QLabel(label), row, column);
        grid->addWidget(field, row, column + 1);
        return field;
    };
    hostField = add(0, 0, tr("Caster host"), settings::casterHost, 18, whatsthis::caster);
    portField = add(0, 2, tr("Caster port"), settings::casterPort, 9, whatsthis::caster);
    userField = add(1, 0, tr("User"), settings::casterUser, 9, whatsthis::account);
    passwordField = add(1, 2, tr("Password"), settings::casterPassword, 9, whatsthis::account);
    passwordField->setEchoMode(QLineEdit::Password);
    return grid;
}

QLayout* srxTableDlg::createButtons() {
    auto* row = new QHBoxLayout;
    const auto add = [&](const QString& text, auto slot) {
        auto* button = new QPushButton(text, this);
        connect(button, &QPushButton::clicked, this, slot);
        row->addWidget(button);
        return button;
    };
    add(tr("Help=Shift+F1"), &srxTableDlg::slotWhatsThis);
    row->addStretch();
    // As the default button it also answers the Enter key in one of the input fields, so Enter
    // fetches the table and does not close the dialog.
    add(tr("Get table"), &srxTableDlg::slotGetTable)->setDefault(true);
    add(tr("Cancel"), &srxTableDlg::reject);
    add(tr("OK"), &srxTableDlg::accept);
    return row;
}

void srxTableDlg::slotGetTable() {
    QStringList allLines;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // A port text that is no number becomes 0. The last argument asks for a fresh read through
    // alwaysRead.
    const int result = getFullTable(hostField->text(), portField->text().toInt(), allLines, true);
    // Restored before the result is looked at, so that the warning does not appear under the wait
    // cursor and no path leaves it set.
    QApplication::restoreOverrideCursor();
    if (result != 0) {
        QMessageBox::warning(nullptr, "SRX", "Cannot retrieve table of data");
        return;
    }
    allLines.removeIf(std::not_fn(sourcetable::isStream));
    // showStreams takes its column count from the first record and so needs at least one. Without
    // any stream the table keeps what it showed before.
    if (!allLines.isEmpty())
        showStreams(allLines);
}

void srxTableDlg::showStreams(const QStringList& records) {
    table->setSortingEnabled(false); // or a row would move while it is being filled
    // This removes the header texts along with the cells, so the labels are set again at the end.
    table->clear();
    // The first record decides the number of columns. Longer records are cut to it below, and
    // shorter ones leave cells without an item at the right, for which entryOfRow tests.
    table->setColumnCount(static_cast<int>(cellTexts(records.first()).size()));
    table->setRowCount(static_cast<int>(records.size()));
    for (int row = 0; row < table->rowCount(); ++row) {
        const QStringList texts = cellTexts(records[row]).mid(0, table->columnCount());
        for (int column = 0; column < texts.size(); ++column) {
            auto* item = new QTableWidgetItem(texts[column]);
            // entryOfRow builds the stream entry from these cells, so the user may select them but
            // not change them.
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            table->setItem(row, column, item);
        }
    }
    table->sortItems(columnOf(sourcetable::Mountpoint));
    table->setSortingEnabled(true);

    QStringList labels;
    // Labels beyond the last column are ignored by Qt, and columns beyond the last label keep
    // their numbers as headers.
    for (int column = 0; const auto& [label, width] : columns) {
        labels += label;
        if (width > 0)
            table->setColumnWidth(column, width * wWidth(font()));
        ++column;
    }
    table->setHorizontalHeaderLabels(labels);
}

/// Nothing when the row lacks a cell that an entry needs.
std::optional<StreamEntry> srxTableDlg::entryOfRow(int row) const {
    using namespace sourcetable;
    // Cells are missing from the right, and this is the last that is needed.
    if (columnOf(Nmea) >= table->columnCount() || !table->item(row, columnOf(Nmea)))
        return std::nullopt;
    // Needs no test for a missing item: showStreams fills a row from the left without gaps, so the
    // cell tested above vouches for those before it.
    const auto text = [&](StreamField field) { return table->item(row, columnOf(field))->text(); };
    if (text(Mountpoint).isEmpty())
        return std::nullopt;
    return StreamEntry{.account = StreamEntry::makeAccount(userField->text(), passwordField->text()),
                       .address =
                           StreamEntry::makeAddress(hostField->text(), portField->text().toInt(), text(Mountpoint)),
                       .format = text(Format),
                       .latitude = text(Latitude),
                       .longitude = text(Longitude),
                       .nmea = text(Nmea)};
}

void srxTableDlg::accept() {
    // The fields are stored on every OK, even if no row is selected, and createFields offers them
    // again in the next dialog.
    settings::store({{settings::casterHost, hostField->text()},
                     {settings::casterPort, portField->text()},
                     {settings::casterUser, userField->text()},
                     {settings::casterPassword, passwordField->text()}});

    QStringList mountPoints;
    for (int row = 0; row < table->rowCount(); ++row) {
        // Rows count in the order shown, so the entries follow the current sorting. Rows that are
        // not selected, or for which entryOfRow gives nothing, are passed over.
        if (const auto entry = table->selectionModel()->isRowSelected(row) ? entryOfRow(row) : std::nullopt)
            mountPoints += entry->toString();
    }
    emit newMountPoints(mountPoints);
    // The qualified name calls the base version, which closes the dialog; a plain accept() would
    // call this function again without end.
    QDialog::accept();
}

void srxTableDlg::slotWhatsThis() {
    QWhatsThis::enterWhatsThisMode();
}
