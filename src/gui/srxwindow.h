#pragma once

#include <QMainWindow>

#include <memory>

class LogPane;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;
class StreamTable;
class srxCaster;

/// Gives the application the saved font and the logo. To be called before the main window is created.
void applyAppearance();

/// The main window: the options, the streams and the log. While retrieval runs, it owns the synchroniser.
class srxWindow : public QMainWindow {
    Q_OBJECT

public:
    srxWindow();
    ~srxWindow() override;

public slots:
    /// Adds an entry to the log pane.
    void slotMessage(const QByteArray& msg);

protected:
    void closeEvent(QCloseEvent* event) override;

private slots:
    void slotHelp();
    void slotAbout();
    void slotFontSel();
    void slotSaveOptions();
    void slotAddMountPoints();
    void slotGetData();
    void slotStop();
    void slotNewMountPoints(const QStringList& mountPoints);
    void slotDeleteMountPoints();
    void slotGetThreadErrors();
    void slotSelectionChanged();
    void slotWhatsThis();

private:
    void createActions();
    void createFields();
    void createTable();
    void createForm();
    void setRunning(bool running);
    void log(const QByteArray& msg);

    QAction* addStreamsAction = nullptr;
    QAction* deleteStreamsAction = nullptr;
    QAction* startAction = nullptr;
    QAction* stopAction = nullptr;

    QLineEdit* proxyHostField = nullptr;
    QLineEdit* proxyPortField = nullptr;
    QLineEdit* outFileField = nullptr;
    QLineEdit* outPortField = nullptr;
    QLineEdit* rnxPathField = nullptr;
    QLineEdit* rnxSkelField = nullptr;
    QLineEdit* rnxScriptField = nullptr;
    QLineEdit* logFileField = nullptr;
    QComboBox* intervalBox = nullptr;
    QSpinBox* samplingBox = nullptr;
    QCheckBox* appendBox = nullptr;
    QSpinBox* waitBox = nullptr;
    StreamTable* streamTable = nullptr;
    LogPane* logPane = nullptr;

    std::unique_ptr<srxCaster> caster; ///< null while idle
};
