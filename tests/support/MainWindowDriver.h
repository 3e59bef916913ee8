#pragma once

// Drives the real main window in the Qt Tests as a user does: the window
// started and shown with a settings file of its own, formulas chosen by a
// click on their row.
#include "app/windows/frmFormulas.h"
#include "settings/SettingsStore.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QtTest>

#include <string>

namespace velquor::testing {

inline QListWidgetItem* itemWithKey(QListWidget* list, const QString& key) {
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->data(Qt::UserRole).toString() == key)
            return list->item(i);
    return nullptr;
}

inline void click(QListWidget* list, QListWidgetItem* item) {
    list->scrollToItem(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
}

// Chooses the category from its menu and the formula with a click.
inline void choose(frmFormulas& window, const Category& category, const char* key) {
    window.categoryAction(category)->trigger();
    QListWidgetItem* item = itemWithKey(window.formulaList(), key);
    QVERIFY(item);
    click(window.formulaList(), item);
}

// A main window started as the program starts it, shown and active.
struct OpenWindow {
    QSettingsStore settings;
    frmFormulas window;
    explicit OpenWindow(const std::string& ini) : settings(ini), window(settings) {
        window.startUp();
        window.show();
        QApplication::setActiveWindow(&window);
    }
    void choose(const Category& category, const char* key) {
        testing::choose(window, category, key);
    }
};

} // namespace velquor::testing
