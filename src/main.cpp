/*
 * Starts the program by handing the command line to noxa::runApplication, whose result becomes the
 * exit code.
 */
#include "app/startup.h"

#include <QtQml/qqmlextensionplugin.h>

// References the statically linked QML plugin, which the linker could otherwise drop.
Q_IMPORT_QML_PLUGIN(NoxaPlugin)

int main(int argc, char *argv[]) { return noxa::runApplication(argc, argv); }
