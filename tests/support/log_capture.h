#pragma once

#include "core/logging/app_logger.h"

#include <QStringList>

namespace noxa::test {

// Collects every printed log line while it lives (warnings and above print).
class LogCapture {
public:
    LogCapture() {
        AppLogger::setOutputForTesting([this](const QString &line) { lines.append(line); });
    }
    ~LogCapture() { AppLogger::setOutputForTesting({}); }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    int count(const QString &text) const {
        int n = 0;
        for (const auto &l : lines)
            n += l.contains(text) ? 1 : 0;
        return n;
    }
    QStringList lines;
};

} // namespace noxa::test
