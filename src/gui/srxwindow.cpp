/*
 * Builds the main window and controls a run from it. Start stores the options, creates one caster
 * and gives it a thread for each table row, whose byte counts go to the counter of that row. The
 * run lasts as long as the caster object: slotStop and closeEvent destroy it, and
 * slotGetThreadErrors hands it to the event loop for deletion. Messages from the caster and its
 * threads meet in log, which passes them to the pane and to the application.
 */
#include "srxwindow.h"

#include "logpane.h"
#include "metrics.h"
#include "settings.h"
#include "srxapp.h"
#include "srxcaster.h"
#include "srxgetthread.h"
#include "srxhlpdlg.h"
#include "srxtabledlg.h"
#include "srxtableitem.h"
#include "streamtable.h"
#include "version.h"
#include "whatsthis.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QSpinBox>
#include <QTextBrowser>
#include <QToolBar>
#include <QWhatsThis>

namespace {

// The leading colon makes this a path into the resources embedded in the program.
constexpr char logo[] = ":ntrip-logo.png";

} // namespace

void applyAppearance() {
    const QString description = settings::text(settings::font);
    // An empty description, or one that QFont cannot read, leaves the application's font as it is.
    if (QFont font; !description.isEmpty() && font.fromString(description))
        QApplication::setFont(font);
    QApplication::setWindowIcon(QIcon(logo));
}

srxWindow::srxWindow() {
    setMinimumSize(77 * wWidth(font()), 65 * wWidth(font()));
    setWindowTitle(tr("HVL Ntrip Client (SRX), Version %1").arg(SRX_VERSION));
    // The order matters: createTable sets the state of startAction, which createActions makes, and
    // createForm places the widgets that the two steps before it have created.
    createActions();
    createFields();
    createTable();
    createForm();
}

// Defined here because deleting the caster needs the complete type, which this file includes.
srxWindow::~srxWindow() = default;

void srxWindow::createActions() {
    const auto action = [this](const QString& text, auto slot) {
        auto* result = new QAction(text, this);
        result->setIconText(text); // so that the mnemonic works in the tool bar too
        connect(result, &QAction::triggered, this, slot);
        return result;
    };

    QMenu* fileMenu = menuBar()->addMenu(tr("&File"));
    fileMenu->addAction(action(tr("Select &Font"), &srxWindow::slotFontSel));
    fileMenu->addSeparator();
    fileMenu->addAction(action(tr("&Save Options"), &srxWindow::slotSaveOptions));
    fileMenu->addSeparator();
    fileMenu->addAction(action(tr("&Quit"), &srxWindow::close));

    QMenu* helpMenu = menuBar()->addMenu(tr("&Help"));
    helpMenu->addAction(action(tr("&Help Contents"), &srxWindow::slotHelp));
    helpMenu->addAction(action(tr("&About SRX"), &srxWindow::slotAbout));

    addStreamsAction = action(tr("Add &Mountpoints"), &srxWindow::slotAddMountPoints);
    deleteStreamsAction = action(tr("&Delete Mountpoints"), &srxWindow::slotDeleteMountPoints);
    startAction = action(tr("Sta&rt"), &srxWindow::slotGetData);
    stopAction = action(tr("Sto&p"), &srxWindow::slotStop);
    // Nothing is selected and nothing runs yet. The state of startAction follows in createTable,
    // which knows whether there are stored entries.
    deleteStreamsAction->setEnabled(false);
    stopAction->setEnabled(false);

    auto* toolBar = new QToolBar;
    addToolBar(Qt::BottomToolBarArea, toolBar);
    toolBar->setMovable(false);
    toolBar->toggleViewAction()->setVisible(false); // or a stray right click could hide Start and Stop
    toolBar->addActions({addStreamsAction, deleteStreamsAction, startAction, stopAction});
    // A blank label serves as a gap between the stream actions and the help action.
    toolBar->addWidget(new QLabel(QString(35, ' ')));
    toolBar->addAction(action(tr("Help=Shift+F1"), &srxWindow::slotWhatsThis));
}

void srxWindow::createFields() {
    // Returns the field with its own type, so that a call can create, set up and assign it in one
    // expression. A maxWidth of 0 means no limit.
    const auto finish = [this](auto* field, const char* help, int maxWidth = 0) {
        field->setWhatsThis(tr(help));
        if (maxWidth > 0)
            field->setMaximumWidth(maxWidth * wWidth(font()));
        return field;
    };
    const auto textField = [&](settings::Key key, const char* help, int maxWidth = 0) {
        return finish(new QLineEdit(settings::text(key)), help, maxWidth);
    };
    const auto secondsBox = [&](settings::Key key, const char* help, int minimum, int maximum, int step) {
        auto* box = finish(new QSpinBox, help, 9);
        box->setRange(minimum, maximum);
        box->setSingleStep(step);
        box->setSuffix(" sec");
        // The box clamps the value to its range: a stored waitTime of 45 appears as 30, and the
        // next save stores 30.
        box->setValue(settings::integer(key));
        return box;
    };

    proxyHostField = textField(settings::proxyHost, whatsthis::proxy, 12);
    proxyPortField = textField(settings::proxyPort, whatsthis::proxy, 9);
    waitBox = secondsBox(settings::waitTime, whatsthis::waitTime, 1, 30, 1);
    outFileField = textField(settings::outFile, whatsthis::outFile);
    outPortField = textField(settings::outPort, whatsthis::outPort, 9);
    rnxPathField = textField(settings::rnxPath, whatsthis::rnxPath);
    rnxScriptField = textField(settings::rnxScript, whatsthis::rnxScript);
    rnxSkelField = textField(settings::rnxSkel, whatsthis::rnxSkel, 5);
    samplingBox = secondsBox(settings::rnxSampl, whatsthis::rnxSampl, 0, 60, 5);
    logFileField = textField(settings::logFile, whatsthis::logFile);

    appendBox = finish(new QCheckBox, whatsthis::rnxAppend);
    appendBox->setChecked(settings::appendFiles());

    intervalBox = finish(new QComboBox, whatsthis::rnxIntr, 9);
    intervalBox->addItems({"1 min", "2 min", "5 min", "10 min", "15 min", "30 min", "1 hour", "1 day"});
    // A stored text that equals none of the items changes nothing, so the first item, "1 min",
    // stays selected.
    intervalBox->setCurrentText(settings::text(settings::rnxIntr));

    logPane = finish(new LogPane, whatsthis::logPane);
}

void srxWindow::createTable() {
    streamTable = new StreamTable;
    streamTable->setWhatsThis(tr(whatsthis::streamTable));
    startAction->setEnabled(streamTable->addEntries(settings::list(settings::mountPoints)));
    connect(streamTable, &StreamTable::itemSelectionChanged, this, &srxWindow::slotSelectionChanged);
}

void srxWindow::createForm() {
    setCentralWidget(new QWidget);
    auto* grid = new QGridLayout(centralWidget());
    // addRow steps to the next row before it places anything, so the first one lands in row 0.
    // addBeside does not step and shares the row of the addRow call before it.
    int row = -1;
    const auto addRow = [&](const char* label, QWidget* field = nullptr, int span = 1) {
        // The label covers columns 0 and 1, and the field starts in column 2. A span of 3
        // therefore reaches the right edge, and such a row has no room for addBeside, which uses
        // columns 3 and 4.
        grid->addWidget(new QLabel(label), ++row, 0, 1, 2);
        if (field)
            grid->addWidget(field, row, 2, 1, span);
    };
    const auto addBeside = [&](const char* label, QWidget* field) {
        grid->addWidget(new QLabel(label), row, 3);
        grid->addWidget(field, row, 4);
    };
    const auto addFullWidth = [&](QWidget* widget) { grid->addWidget(widget, ++row, 0, 1, 5); };

    addRow("Proxy host", proxyHostField);
    addBeside("Proxy port", proxyPortField);
    addRow("Wait for full epoch", waitBox);
    addRow("ASCII output file (full path)", outFileField, 3);
    addRow("Port for binary output", outPortField);
    addRow("RINEX directory", rnxPathField, 3);
    addRow("RINEX script (full path)", rnxScriptField, 3);
    addRow("RINEX file interval", intervalBox);
    addBeside("Sampling", samplingBox);
    addRow("RINEX skeleton extension", rnxSkelField);
    addBeside("Append files", appendBox);
    addRow("Mountpoints");
    addFullWidth(streamTable);
    addRow("Log (full path)", logFileField, 3);
    addFullWidth(logPane);
}

void srxWindow::slotSaveOptions() {
    // The tool bar takes no focus, so a cell may still be open for editing.
    if (QWidget* editor = streamTable->indexWidget(streamTable->currentIndex()))
        editor->clearFocus();

    // The font and the caster fields are not in this list: slotFontSel and the source-table dialog
    // store those themselves. The table must be read after the editor above has lost the focus, or
    // the text being typed would be missing.
    const bool saved = settings::store({{settings::proxyHost, proxyHostField->text()},
                                        {settings::proxyPort, proxyPortField->text()},
                                        {settings::waitTime, waitBox->value()},
                                        {settings::outFile, outFileField->text()},
                                        {settings::outPort, outPortField->text()},
                                        {settings::rnxPath, rnxPathField->text()},
                                        {settings::rnxScript, rnxScriptField->text()},
                                        {settings::rnxIntr, intervalBox->currentText()},
                                        {settings::rnxSampl, samplingBox->value()},
                                        {settings::rnxSkel, rnxSkelField->text()},
                                        {settings::rnxAppend, int{appendBox->checkState()}},
                                        {settings::logFile, logFileField->text()},
                                        {settings::mountPoints, streamTable->entries()}});
    // The failure is reported here and not passed on, so slotGetData and closeEvent carry on after
    // the warning.
    if (!saved)
        QMessageBox::warning(this, "SRX", "Cannot save the options to " + settings::fileName());
}

void srxWindow::slotAddMountPoints() {
    // The port is compared as a number, so "080" in the field and a stored 80 do not raise the
    // question.
    const bool proxyChanged = proxyHostField->text() != settings::text(settings::proxyHost) ||
                              proxyPortField->text().toInt() != settings::integer(settings::proxyPort);
    // The dialog below is handed no proxy, so new values go to the settings before it opens. After
    // a "No" the fields keep their text, and the next save stores it.
    if (proxyChanged &&
        QMessageBox::question(this, "Question", "Proxy options changed. Use the new ones?") == QMessageBox::Yes)
        settings::store({{settings::proxyHost, proxyHostField->text()}, {settings::proxyPort, proxyPortField->text()}});

    srxTableDlg dialog(this);
    dialog.move(pos() + QPoint(50, 50));
    connect(&dialog, &srxTableDlg::newMountPoints, this, &srxWindow::slotNewMountPoints);
    // Returns only when the dialog has closed, so a local object is enough. The signal with the
    // new entries arrives during this call.
    dialog.exec();
}

void srxWindow::slotNewMountPoints(const QStringList& mountPoints) {
    // When nothing was added the action keeps its state, because the table may still hold earlier
    // rows.
    if (streamTable->addEntries(mountPoints))
        startAction->setEnabled(true);
}

void srxWindow::slotDeleteMountPoints() {
    streamTable->removeSelectedRows();
    deleteStreamsAction->setEnabled(false);
    // A run needs at least one row, since each thread comes from one.
    if (streamTable->rowCount() == 0)
        startAction->setEnabled(false);
}

void srxWindow::slotSelectionChanged() {
    deleteStreamsAction->setEnabled(streamTable->selectionModel()->hasSelection());
}

void srxWindow::slotGetData() {
    // Comes first because it also ends the editing of an open cell, so that the entries read below
    // contain the finished text.
    slotSaveOptions();
    setRunning(true);
    deleteStreamsAction->setEnabled(false);

    caster = std::make_unique<srxCaster>(outFileField->text(), outPortField->text().toInt());
    connect(caster.get(), &srxCaster::getThreadErrors, this, &srxWindow::slotGetThreadErrors);
    connect(caster.get(), &srxCaster::newMessage, this, &srxWindow::log);
    log(startBanner);

    // One list serves the whole run. Each thread gets all of it together with its own position,
    // since names that follow from different lists could collide.
    const QStringList entries = streamTable->entries();
    for (int row = 0; row < entries.size(); ++row) {
        // The entries are expected to parse here, because value() throws on an empty result.
        const StreamEntry entry = StreamEntry::parse(entries[row]).value();
        // The caster takes over the thread, and the reference is used just for connecting and
        // starting it.
        srxGetThread& thread = caster->addGetThread(std::make_unique<srxGetThread>(entry, row, entries));
        // Both connections precede start(), or what the thread emits at once could be lost.
        connect(&thread, &srxGetThread::newMessage, this, &srxWindow::log);
        connect(&thread, &srxGetThread::newBytes, streamTable->counter(row), &srxTableItem::slotNewBytes);
        thread.start();
    }
}

void srxWindow::slotStop() {
    if (QMessageBox::question(this, "Stop", "Stop retrieving data?") == QMessageBox::Yes) {
        // Destroying the caster is all that stopping takes. If slotGetThreadErrors ran while the
        // question was open, the pointer is already empty and this does nothing.
        caster.reset();
        setRunning(false);
    }
}

void srxWindow::slotGetThreadErrors() {
    log("All Get Threads Terminated");
    setRunning(false);
    // After release() the pointer is empty, so neither a new start nor the window's destructor
    // deletes the object a second time.
    caster.release()->deleteLater(); // this slot runs inside one of its own
}

// Start and Stop exclude each other, which keeps a second caster from being created while one is
// running.
void srxWindow::setRunning(bool running) {
    addStreamsAction->setEnabled(!running);
    startAction->setEnabled(!running);
    stopAction->setEnabled(running);
}

/// To the pane and to the log file.
void srxWindow::log(const QByteArray& msg) {
    slotMessage(msg);
    // Requires the application object to be an srxApp, since the cast gives null for any other
    // type.
    qobject_cast<srxApp*>(qApp)->slotMessage(msg);
}

void srxWindow::slotMessage(const QByteArray& msg) {
    logPane->addEntry(stampedMessage(msg));
}

void srxWindow::closeEvent(QCloseEvent* event) {
    const auto answer =
        QMessageBox::question(this, "Close", "Save Options?", QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    // Cancel keeps the window open and the run going; "No" closes without saving.
    event->setAccepted(answer != QMessageBox::Cancel);
    if (answer == QMessageBox::Yes)
        slotSaveOptions();
    // The run ends when the window closes and does not wait for the window object to be destroyed.
    if (event->isAccepted())
        caster.reset();
}

void srxWindow::slotFontSel() {
    bool confirmed = false;
    const QFont chosen = QFontDialog::getFont(&confirmed, font(), this);
    if (!confirmed)
        return;
    // The choice is stored at once, independently of "Save Options".
    settings::store({{settings::font, chosen.toString()}});
    QApplication::setFont(chosen);
    // Measured with the chosen font: a "w" of 8 pixels gives 480 by 640.
    const QSize size = QSize(60, 80) * wWidth(chosen);
    // A window cannot be made smaller than its minimum, so for a smaller font the minimum has to
    // change before the size.
    setMinimumSize(size);
    resize(size);
}

void srxWindow::slotHelp() {
    // The dialog shows itself and belongs to this window, so no pointer to it is kept.
    new srxHlpDlg(this, QUrl("qrc:/srxhelp.html"));
}

void srxWindow::slotAbout() {
    // The picture and the text start without a parent. The grid passes them to the dialog, which
    // deletes them when it goes out of scope at the end.
    auto* picture = new QLabel;
    picture->setPixmap(QPixmap(logo));
    auto* text = new QTextBrowser;
    text->setSource(QUrl("qrc:/srxabout.html"));

    QDialog dialog(this);
    auto* grid = new QGridLayout(&dialog);
    grid->addWidget(picture, 0, 0);
    grid->addWidget(new QLabel("HVL NTRIP Client (SRX), Version " SRX_VERSION), 0, 1);
    grid->addWidget(text, 1, 0, 1, 2);
    // Extra width goes to the second column, so the picture's column does not grow with the
    // dialog.
    grid->setColumnStretch(1, 1);
    dialog.resize(QSize(60, 60) * wWidth(font()));
    dialog.exec();
}

void srxWindow::slotWhatsThis() {
    QWhatsThis::enterWhatsThisMode();
}
