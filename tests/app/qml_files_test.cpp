#include "support/app_fixture.h"

#include <QDirIterator>
#include <QFile>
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
