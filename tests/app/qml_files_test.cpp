#include "support/app_fixture.h"

#include <QDirIterator>
#include <QFile>
#include <QLibraryInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QSet>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>

#include <gtest/gtest.h>

#include <functional>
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

// Calls `check` with every line of the module's QML files (its number from
// 1, the code before a "//" comment, the whole line); answers the files read.
static int forEachCodeLine(const std::function<void(const QString &, qsizetype, const QString &, const QString &)> &check) {
    QDirIterator it(QStringLiteral(":/qt/qml/Noxa"), {QStringLiteral("*.qml")}, QDir::Files,
                    QDirIterator::Subdirectories);
    int files = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        ++files;
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < lines.size(); ++i)
            check(path, i + 1, lines[i].section(QLatin1String("//"), 0, 0), lines[i]);
    }
    return files;
}

// A bare Text renders markup it detects in its text, so a server or user name
// holding "<img src=...>" would load and draw it. Every page uses AppText, whose
// default is plain text; a new file with a bare Text fails here.
TEST(QmlFilesTest, NoFileUsesABareText) {
    const QRegularExpression bareText(QStringLiteral(R"((^|[^\w.])(Text|Label)\s*\{)"));
    const int files = forEachCodeLine([&](const QString &path, qsizetype line, const QString &code, const QString &text) {
        if (!path.endsWith(QLatin1String("/AppText.qml")))
            EXPECT_FALSE(bareText.match(code).hasMatch())
                << path.toStdString() << ":" << line << ": use AppText: " << text.toStdString();
    });
    EXPECT_GE(files, 5);
}

// Whether the pointer is on a control comes from a HoverHandler. A
// MouseArea's containsMouse changes only as the pointer enters or leaves it,
// and a control that came under a still pointer while its page slid in (the
// page stack holds pointer events back then) never hears it enter: it stayed
// "not pointed at" until the pointer left and came back.
TEST(QmlFilesTest, NoFileReadsAMouseAreasContainsMouse) {
    const int files = forEachCodeLine([](const QString &path, qsizetype line, const QString &code, const QString &text) {
        EXPECT_FALSE(code.contains(QLatin1String("containsMouse")))
            << path.toStdString() << ":" << line << ": use a HoverHandler's hovered: " << text.toStdString();
    });
    EXPECT_GE(files, 5);
}

// Qt's controls draw their texts in the automatic format, markup and all:
// the tool tip (attached or not), the label of a button, a menu or list entry,
// a tab, a check box or switch, the entries of a combo box's list, a field's
// placeholder. The program shows every text through AppText: AppToolTip for a
// tip, a contentItem of AppText where a control is given a text, a delegate of
// its own for a combo box, and a placeholder only for the program's own texts.
TEST(QmlFilesTest, NoControlDrawsItsTextWithMarkup) {
    const QRegularExpression toolTip(QStringLiteral(R"((^|[^\w])(\w+\.)?ToolTip(\s*\.|\s*\{))"));
    // Controls of the style whose `text` is drawn by a label of their own.
    const QRegularExpression textControl(QStringLiteral(
        R"((^|[^\w.])(?:\w+\.)?(Button|ItemDelegate|MenuItem|TabButton|CheckBox|RadioButton|Switch|ToolButton|)"
        R"(RoundButton|DelayButton|CheckDelegate|RadioDelegate|SwitchDelegate|SwipeDelegate|MenuBarItem|)"
        R"(TreeViewDelegate|GroupBox|ComboBox)\s*\{)"));
    const QRegularExpression member(QStringLiteral(R"(^\s*(contentItem|text|title|delegate)\s*:)"));
    // A placeholder names what to type: a translated text, or a hint or
    // example the program itself makes.
    const QRegularExpression placeholder(QStringLiteral(R"(^\s*placeholderText\s*:\s*(.*)$)"));
    const QRegularExpression programText(QStringLiteral(R"(^(qsTr\(|\w+\.hint\b|SettingsLogic\.))"));
    QDirIterator it(QStringLiteral(":/qt/qml/Noxa"), {QStringLiteral("*.qml")}, QDir::Files,
                    QDirIterator::Subdirectories);
    int files = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        ++files;
        QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        for (QString &line : lines)
            line = line.section(QLatin1String("//"), 0, 0);
        const bool isToolTip = path.endsWith(QLatin1String("/AppToolTip.qml"));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const std::string where = path.toStdString() + ":" + std::to_string(i + 1) + ": ";
            if (!isToolTip)
                EXPECT_FALSE(toolTip.match(lines[i]).hasMatch()) << where << "use AppToolTip: " << lines[i].toStdString();
            if (const auto p = placeholder.match(lines[i]); p.hasMatch())
                EXPECT_TRUE(programText.match(p.captured(1).trimmed()).hasMatch())
                    << where << "a placeholder is drawn with markup: only the program's own texts: "
                    << lines[i].toStdString();
            const auto control = textControl.match(lines[i]);
            if (!control.hasMatch())
                continue;
            // The members the control's own block sets (one level deep).
            QSet<QString> set;
            int depth = 0;
            bool opened = false;
            for (qsizetype j = i; j < lines.size() && !(opened && depth == 0); ++j) {
                const QString &line = lines[j];
                qsizetype from = 0;
                if (j == i) {
                    from = control.capturedEnd() - 1;
                    // A block on one line: "Switch { text: name; checked: on }".
                    for (const QString &part : line.mid(from + 1).split(QLatin1Char(';')))
                        if (const auto m = member.match(part); m.hasMatch())
                            set.insert(m.captured(1));
                } else if (depth == 1) {
                    if (const auto m = member.match(line); m.hasMatch())
                        set.insert(m.captured(1));
                }
                for (qsizetype k = from; k < line.size(); ++k) {
                    if (line[k] == QLatin1Char('{')) {
                        ++depth;
                        opened = true;
                    } else if (line[k] == QLatin1Char('}') && --depth == 0) {
                        break;
                    }
                }
            }
            const QString type = control.captured(2);
            if (type == QLatin1String("ComboBox"))
                EXPECT_TRUE(set.contains(QStringLiteral("delegate")))
                    << where << "a ComboBox lists its entries with markup: give it a delegate whose contentItem is AppText";
            else if (set.contains(QStringLiteral("text")) || set.contains(QStringLiteral("title")))
                EXPECT_TRUE(set.contains(QStringLiteral("contentItem")))
                    << where << type.toStdString() << " draws its text with markup: give it a contentItem of AppText";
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
