#pragma once

#include "fixtures.h"
#include "srxwindow.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <deque>

/// Drives the real windows as a user would, finding things by the texts on the screen.
class GuiTest : public ScratchTest {
protected:
    GuiTest();
    void TearDown() override;

    void openWindow();

    QAction* action(const QString& text) const;
    QTableWidget* streams() const { return window->centralWidget()->findChild<QTableWidget*>(); }
    QString paneText() const;

    /// Those of Add Mountpoints, Delete Mountpoints, Start and Stop that are enabled, such as "Add Start".
    QString enabledActions() const;

    /// The widget to the right of a label.
    template <typename Widget = QLineEdit>
    static Widget* field(const QWidget& form, const QString& label) {
        return qobject_cast<Widget*>(beside(form, label));
    }

    static void type(const QWidget& form, const QString& label, const QString& text);
    static void press(const QWidget& dialog, const QString& button);
    static void clickRow(QTableWidget* table, int row, Qt::KeyboardModifiers modifiers = {});

    /// The cells of each row, joined by "|".
    static QStringList rows(const QTableWidget* table);

    // Modal windows block the code that opens them, so what to do with them is said beforehand, in their order.
    void expectDialog(std::function<void(QDialog&)> step) { steps.push_back(std::move(step)); }
    void expectQuestion(const QString& title, const QString& text, QMessageBox::StandardButton answer);

    sim::LoopbackCaster caster;
    std::unique_ptr<srxWindow> window;

private:
    static QWidget* beside(const QWidget& form, const QString& label);
    void serveModalWindow();

    std::deque<std::function<void(QDialog&)>> steps;
    QList<QDialog*> beingServed;
    QTimer watcher;
};
