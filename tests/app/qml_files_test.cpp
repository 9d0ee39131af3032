#include "support/app_fixture.h"

#include <QDirIterator>
#include <QFile>
#include <QLibraryInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>

#include <gtest/gtest.h>

#include <memory>

using namespace noxa;

// Every QML file of the module compiles and instantiates without a single
// warning or error, so a typo in a rarely shown page fails here, not in use.
TEST(QmlFilesTest, EveryFileLoadsWithoutWarnings) {
    test::ScopeFixture fixture;
    fixture.makeScope();
    QStringList files;
    QDirIterator it(QStringLiteral(":/qt/qml/Noxa"), {QStringLiteral("*.qml")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    ASSERT_GE(files.size(), 5) << "the module's QML files are not in the resources";

    for (const QString &file : files) {
        test::WarningCollector warnings;
        QQmlEngine engine;
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc") + file));
        std::unique_ptr<QObject> object(component.create());
        EXPECT_TRUE(object) << file.toStdString() << ": " << component.errorString().toStdString();
        if (auto *item = qobject_cast<QQuickItem *>(object.get())) {
            item->setSize(QSizeF(1280, 800));
        }
        QCoreApplication::processEvents();
        object.reset();
        EXPECT_TRUE(warnings.messages().isEmpty())
            << file.toStdString() << ":\n" << warnings.messages().join(QLatin1Char('\n')).toStdString();
    }
}

// A bare Text renders markup it detects in its text, so a server or user name
// holding "<img src=...>" would load and draw it. Every page uses AppText, whose
// default is plain text; a new file with a bare Text fails here.
TEST(QmlFilesTest, NoFileUsesABareText) {
    const QRegularExpression bareText(QStringLiteral(R"((^|[^\w.])(Text|Label)\s*\{)"));
    QDirIterator it(QStringLiteral(":/qt/qml/Noxa"), {QStringLiteral("*.qml")}, QDir::Files,
                    QDirIterator::Subdirectories);
    int files = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.endsWith(QLatin1String("/AppText.qml")))
            continue;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        ++files;
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QString code = lines[i].section(QLatin1String("//"), 0, 0);
            EXPECT_FALSE(bareText.match(code).hasMatch())
                << path.toStdString() << ":" << i + 1 << ": use AppText: " << lines[i].toStdString();
        }
    }
    EXPECT_GE(files, 5);
}

// A type or attached object from a module the file does not import (Overlay
// without QtQuick.Controls, Layout without QtQuick.Layouts) is only looked
// up when the code runs: loading the file says nothing, and the right click
// or key that runs it meets a TypeError. Qt's linter sees it in the text;
// such a name reads as an unqualified access or as a missing property whose
// name starts with a capital (ids, properties and roles start small).
TEST(QmlFilesTest, NoFileUsesATypeFromAModuleItDoesNotImport) {
    const QString lint = QLibraryInfo::path(QLibraryInfo::BinariesPath) + QStringLiteral("/qmllint");
    ASSERT_TRUE(QFileInfo(lint).isExecutable()) << lint.toStdString() << " (package qt6-declarative-dev-tools)";
    // The linter finds the module by its name: "Noxa" in a folder on the path.
    QTemporaryDir imports;
    ASSERT_TRUE(QFile::link(QStringLiteral(NOXA_QML_MODULE_DIR), imports.filePath(QStringLiteral("Noxa"))));
    QStringList files;
    QDirIterator it(QStringLiteral(NOXA_SOURCE_ROOT), {QStringLiteral("*.qml")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    ASSERT_GE(files.size(), 5);

    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(lint, QStringList{QStringLiteral("-I"), imports.path()} + files);
    ASSERT_TRUE(process.waitForFinished(600000)) << "qmllint did not finish";
    const QStringList report = QString::fromUtf8(process.readAll()).split(QLatin1Char('\n'));

    const QRegularExpression where(QStringLiteral(R"(^Warning: (.+\.qml):(\d+):(\d+): (.*)$)"));
    const QRegularExpression capitalProperty(QStringLiteral(R"(^Property "[A-Z]\w*" not found on type)"));
    QStringList found;
    for (const QString &line : report) {
        const QRegularExpressionMatch m = where.match(line);
        if (!m.hasMatch())
            continue;
        const QString message = m.captured(4);
        bool missingImport = capitalProperty.match(message).hasMatch();
        if (message == QLatin1String("Unqualified access")) {
            QFile file(m.captured(1));
            if (file.open(QIODevice::ReadOnly)) {
                const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
                const int row = m.captured(2).toInt() - 1;
                const int column = m.captured(3).toInt() - 1;
                if (row >= 0 && row < lines.size() && column >= 0 && column < lines[row].size())
                    missingImport = lines[row].at(column).isUpper();
            }
        }
        if (missingImport)
            found << line;
    }
    EXPECT_TRUE(found.isEmpty()) << "types used without their import:\n" << found.join(QLatin1Char('\n')).toStdString();
}
