#pragma once

#include <QApplication>
#include <QDialog>
#include <QWidget>

// Small helpers for tests that drive whole windows and their boxes.
namespace kro::test {

// Deletes what deleteLater() left for the event loop.
inline void flush_deletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The visible top-level widget of type T with that object name, or null.
template <typename T>
T* top_level(const char* name) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String(name) && w->isVisible()) {
            if (auto* t = qobject_cast<T*>(w)) return t;
        }
    }
    return nullptr;
}

// Closes every open box, so that one test's boxes never meet the next test.
inline void close_all_boxes() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (qobject_cast<QDialog*>(w) != nullptr) w->close();
    }
    flush_deletes();
}

}  // namespace kro::test
