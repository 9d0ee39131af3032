#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace noxa {

// The layout mode the display settings last chose. It starts at "auto" and is
// not read from the store: start-up puts the stored mode into
// ResponsiveUtils::currentLayoutMode, and whoever changes the mode sets both.
class LayoutModeNotifier : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by AppScope")
    Q_PROPERTY(QString mode READ mode WRITE setMode NOTIFY modeChanged)

public:
    using QObject::QObject;
    QString mode() const { return m_mode; }
    void setMode(const QString &mode) {
        if (mode == m_mode)
            return;
        m_mode = mode;
        emit modeChanged();
    }

signals:
    void modeChanged();

private:
    QString m_mode = QStringLiteral("auto");
};

} // namespace noxa
