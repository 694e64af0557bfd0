// Finding the window's controls by name in the window tests.
#pragma once

#include <QObject>
#include <QString>
#include <QWidget>

#include <cstdlib>

namespace vx::test_support {

// The control of that name, or the test ends: every name the tests use is a
// control of the window's layout.
template <typename T = QWidget> T* Control(const QObject* window, const char* name) {
    T* w = window->findChild<T*>(QLatin1String(name));
    if (!w)
        qFatal("no control %s", name);
    return w;
}

} // namespace vx::test_support
