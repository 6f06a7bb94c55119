#include <QtQml/qqmlextensionplugin.h>

// The QML modules the windows import, linked statically into these tests.
Q_IMPORT_QML_PLUGIN(Skelvane_ThemePlugin)
Q_IMPORT_QML_PLUGIN(Skelvane_SettingsPlugin)
