#pragma once

#include <QColor>
#include <QHash>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace noxa {

// The glyphs `AppIcon` draws: each name's 24x24 path, handed out as an SVG
// picture address for one colour. Built once per name and colour, not in
// every icon: a grid scrolling past makes icons at every step.
class AppIconSource : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit AppIconSource(QObject *parent = nullptr) : QObject(parent) {}

    // The picture of `name` in `color`; empty for a name without a glyph.
    Q_INVOKABLE QString source(const QString &name, const QColor &color);
    Q_INVOKABLE static bool has(const QString &name);
    static QString path(const QString &name);

private:
    QHash<QString, QString> m_sources;
};

} // namespace noxa
