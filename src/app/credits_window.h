#pragma once

#include "day/day_info.h"

#include <QHash>
#include <QList>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

// One line of the credits list.
struct CreditRow {
    QString id;
    QString name;                 // display name of the celebration
    QString byline;               // artist — licence
    std::optional<QUrl> link;     // the painting's source page, when it is a usable address
    QString linkTitle;            // the Commons file name, or "Source"
    bool fromCommons = false;     // the credit names a Commons file or page
};

// The credits in ascending order of display name (plain text comparison; equal
// names keep the order they came in).
QList<CreditRow> creditRows(const QList<ImageCredit> &credits, const std::function<QString(const QString &id)> &name);

// The credits window: the scripture notice, the image notice and one row per painting.
class CreditsWindow : public QWidget {
    Q_OBJECT
public:
    static inline const QString title = QStringLiteral("Credits");
    static constexpr int fixedWidth = 520;
    static constexpr int fixedHeight = 520;

    // The notice the rights holder of the RSV-2CE asks for.
    static inline const QString scriptureNotice = QStringLiteral(
        "Scripture quotations are from the Revised Standard Version of the Bible \u2014 Second Catholic "
        "Edition (Ignatius Edition), copyright \u00A9 2006 National Council of the Churches of Christ in the "
        "United States of America. Used by permission. All rights reserved worldwide.");
    // Where the images come from: Commons is named only as far as the credits
    // themselves name it.
    static inline const QString imageNotice =
        QStringLiteral("Images come from Wikimedia Commons and are used under the licenses shown.");
    static inline const QString imageNoticeMixed = QStringLiteral(
        "Images come from Wikimedia Commons and other sources and are used under the licenses shown.");
    static inline const QString imageNoticeWithoutCommons = QStringLiteral(
        "Images are reproductions of paintings by the artists named below, used under the licenses shown.");
    static QString imageNoticeFor(const QList<CreditRow> &rows);

    explicit CreditsWindow(const QList<CreditRow> &rows, QWidget *parent = nullptr);
};
