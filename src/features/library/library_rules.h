#pragma once

#include "features/library/library_options.h"

#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace noxa {

// The library views' sizing and labelling rules, for QML.
class LibraryRules : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // Height and font size of one letter of the A–Z strip over `height`.
    Q_INVOKABLE static QVariantMap letterCell(double height, bool mobile) {
        const LetterMetrics m = letterMetrics(height, mobile);
        return {{QStringLiteral("cellHeight"), m.cellHeight}, {QStringLiteral("fontSize"), m.fontSize}};
    }
    Q_INVOKABLE static QString sortLabel(const QString &sortBy) { return getSortOptionLabel(sortBy); }
    // The outlined icon standing for an item type when it has no picture.
    Q_INVOKABLE static QString typeIcon(const QString &type);
    // "2019 · 1h 30m", either part alone, or nothing.
    Q_INVOKABLE static QString metaLine(const QString &year, const QString &runtime);
};

} // namespace noxa
