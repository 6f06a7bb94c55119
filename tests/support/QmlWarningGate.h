#pragma once

namespace skelvane::test {

// Makes every QML warning or error a test failure: a warning or critical message of a QML or
// JavaScript category, or one that points into a .qml file, fails the test that is running (it
// is still printed). Installed once by the test mains, before the first test.
void installQmlWarningGate();

} // namespace skelvane::test
