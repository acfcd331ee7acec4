#pragma once

#include "streamentry.h"

#include <QDialog>

class QLineEdit;
class QTableWidget;

/// The dialog in which the user picks streams from a caster's source-table.
class srxTableDlg : public QDialog {
    Q_OBJECT

public:
    explicit srxTableDlg(QWidget* parent);

    /// See `sourcetable::getFullTable`.
    static int getFullTable(const QString& casterHost, int casterPort, QStringList& allLines, bool alwaysRead);

signals:
    /// On "OK": a stream entry for each selected row, possibly none.
    void newMountPoints(const QStringList& mountPoints);

private slots:
    void accept() override;
    void slotGetTable();
    void slotWhatsThis();

private:
    QLayout* createFields();
    QLayout* createButtons();
    void showStreams(const QStringList& records);
    std::optional<StreamEntry> entryOfRow(int row) const;

    QLineEdit* hostField = nullptr;
    QLineEdit* portField = nullptr;
    QLineEdit* userField = nullptr;
    QLineEdit* passwordField = nullptr;
    QTableWidget* table;
};
