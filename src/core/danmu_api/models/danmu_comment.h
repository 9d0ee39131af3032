#pragma once

#include <QColor>
#include <QString>

#include <vector>

namespace noxa {

// One comment as a video site gives it, in site-neutral form.
struct DanmuComment {
    QString id;
    QString content;
    double time = 0.0; // seconds from the start of the episode
    int mode = 1;      // 1 scrolling, 4 bottom, 5 top
    double fontSize = 25.0;
    QColor color = QColor(255, 255, 255);
    qint64 createTime = 0; // whole seconds since the Unix epoch
    int pool = 0;
    QString user;   // "[" + site tag + "]" + the site's user id
    QString source; // source id of the site

    bool operator==(const DanmuComment &) const = default;
};

// Comments in time order, those of one time in the order given (what a
// stable sort by time gives, with each comment moved once).
void sortByTime(std::vector<DanmuComment> &comments);

} // namespace noxa
