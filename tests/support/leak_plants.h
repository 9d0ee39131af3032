#pragma once

#include <QByteArray>

namespace noxa::test {

// Leaks planted on purpose, to show that the leak check (leak_check.h) finds
// each kind in any test executable, alone or beside what the rest of its
// tests leave behind. NOXA_TEST_PLANT_LEAKS names them, comma-separated, and
// the test main plants them once the tests are through:
//   "qml-object"          a program object made through QQmlComponent (Qt
//                         allocates it), never deleted;
//   "qml-written"         a program type written in QML (its root object is
//                         of a Qt class) made through QQmlComponent, never
//                         deleted;
//   "parentless-qobject"  a program QObject with no parent, never deleted;
//   "coroutine"           a coroutine of the program suspended on a wait that
//                         nothing ends.
// Each is made by a function of its own, which the leak's stack names.
void plantLeaks(const QByteArray &kinds);

} // namespace noxa::test
