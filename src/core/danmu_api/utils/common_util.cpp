/*
 * Decides whether a candidate title fits a query by ever looser tests: equality or containment
 * either way, the same with season marks stripped, then likeness by position.
 */
#include "core/danmu_api/utils/common_util.h"

#include <QRegularExpression>

namespace noxa {
namespace {

QString strip(const QString &s) {
    static const QRegularExpression marks(QStringLiteral("[第季S]|") + QLatin1String(kTitleSpace));
    static const QRegularExpression season(QStringLiteral("season") + QLatin1String(kTitleSpace) + QStringLiteral("*\\d+"));
    QString out = s;
    out.remove(marks);
    out.remove(season);
    return out.trimmed();
}

} // namespace

bool titleMatches(const QString &candidate, const QString &query) {
    if (candidate.isEmpty() || query.isEmpty())
        return false;
    const QString a = candidate.toLower().trimmed();
    const QString b = query.toLower().trimmed();
    if (a == b || a.contains(b) || b.contains(a))
        return true;
    const QString sa = strip(a);
    const QString sb = strip(b);
    if (sa == sb || sa.contains(sb) || sb.contains(sa))
        return true;
    qsizetype same = 0;
    // Compares index by index, so a character inserted early puts the rest out of step.
    for (qsizetype i = 0; i < b.size(); ++i) {
        if (i < a.size() && a.at(i) == b.at(i))
            ++same;
    }
    if (b.size() < 3)
        return false;
    // The share is of the query's length: 4 equal of 5 gives 0.8 and passes, 3 of 4 fails.
    return double(same) / double(b.size()) >= 0.8;
}

} // namespace noxa
