/*
 * Serves modal windows from a timer while the code that opened them is blocked. Tests queue steps
 * with expectDialog or expectQuestion before the action that opens a window; serveModalWindow then
 * runs them first in, first out. A window without a step is a failure, and so is a step left over
 * at TearDown. The remaining helpers find widgets by their texts or read them out, and main
 * prepares a private environment for srxApp.
 */
#include "guitest.h"

#include "srxapp.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>

namespace {

// Takes the first child whose text matches exactly, the & of a shortcut included. A miss throws,
// so that callers need not check for null.
template <typename T>
T* withText(const QObject& parent, const QString& text) {
    for (T* child : parent.findChildren<T*>()) {
        if (child->text() == text)
            return child;
    }
    throw std::runtime_error("nothing reads " + text.toStdString());
}

} // namespace

GuiTest::GuiTest() {
    // Queued, because a timer does not fire again while its own slot runs, and a step may open a further window.
    QObject::connect(
        &watcher, &QTimer::timeout, &watcher, [this] { serveModalWindow(); }, Qt::QueuedConnection);
    watcher.start(1);
}

void GuiTest::TearDown() {
    EXPECT_EQ(steps.size(), 0) << "an expected window did not open";
}

void GuiTest::serveModalWindow() {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    // A step may run an event loop, and the timer then finds its dialog active again.
    if (!dialog || beingServed.contains(dialog))
        return;
    if (steps.empty()) {
        ADD_FAILURE() << "unexpected window " << dialog->windowTitle().toStdString();
        // Without this the code that opened the window would stay blocked and the test would hang.
        dialog->reject();
        return;
    }
    const auto step = std::move(steps.front());
    // Removed before it runs, since a further window opened by the step is served by the next one.
    steps.pop_front();
    beingServed += dialog;
    step(*dialog);
    beingServed.removeLast();
}

void GuiTest::expectQuestion(const QString& title, const QString& text, QMessageBox::StandardButton answer) {
    expectDialog([=](QDialog& dialog) {
        auto& box = dynamic_cast<QMessageBox&>(dialog);
        EXPECT_EQ(box.windowTitle() + ": " + box.text(), title + ": " + text);
        QTest::mouseClick(box.button(answer), Qt::LeftButton);
    });
}

void GuiTest::openWindow() {
    // An earlier window is destroyed after the new one is built.
    window = std::make_unique<srxWindow>();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), 60'000));
}

QAction* GuiTest::action(const QString& text) const {
    return withText<QAction>(*window, text);
}

QString GuiTest::paneText() const {
    return window->centralWidget()->findChild<QTextBrowser*>()->toPlainText();
}

QString GuiTest::enabledActions() const {
    QStringList names;
    for (const char* text : {"Add &Mountpoints", "&Delete Mountpoints", "Sta&rt", "Sto&p"}) {
        if (action(text)->isEnabled())
            names += QString(text).remove('&').section(' ', 0, 0);
    }
    return names.join(' ');
}

QWidget* GuiTest::beside(const QWidget& form, const QString& label) {
    const auto* grid = form.findChild<QGridLayout*>();
    int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
    grid->getItemPosition(grid->indexOf(withText<QLabel>(form, label)), &row, &column, &rowSpan, &columnSpan);
    // A label over two columns from column 0 has its field in column 0 + 2.
    return grid->itemAtPosition(row, column + columnSpan)->widget();
}

void GuiTest::type(const QWidget& form, const QString& label, const QString& text) {
    field(form, label)->clear();
    field(form, label)->insert(text);
}

void GuiTest::press(const QWidget& dialog, const QString& button) {
    QTest::mouseClick(withText<QPushButton>(dialog, button), Qt::LeftButton);
}

void GuiTest::clickRow(QTableWidget* table, int row, Qt::KeyboardModifiers modifiers) {
    QTest::mouseClick(table->viewport(), Qt::LeftButton, modifiers, QPoint(5, table->rowViewportPosition(row) + 5));
}

QStringList GuiTest::rows(const QTableWidget* table) {
    QStringList result;
    for (int row = 0; row < table->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < table->columnCount(); ++column)
            cells += table->item(row, column) ? table->item(row, column)->text() : "-";
        result += cells.join('|');
    }
    return result;
}

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    const QTemporaryDir home;
    // The environment has to be complete before srxApp is constructed, as Qt picks its platform
    // then. The temporary home keeps a user's own configuration out of the tests.
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"})
        qputenv(name, home.path().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QPA_PLATFORMTHEME", "");
    const srxApp app(argc, argv, true);
    return RUN_ALL_TESTS();
}
