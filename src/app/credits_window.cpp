#include "credits_window.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

QList<CreditRow> creditRows(const QList<ImageCredit> &credits, const std::function<QString(const QString &)> &name)
{
    QList<CreditRow> rows;
    rows.reserve(credits.size());
    for (const ImageCredit &credit : credits) {
        CreditRow row;
        row.id = credit.id;
        row.name = name(credit.id);
        row.byline = credit.artist + QStringLiteral(" \u2014 ") + credit.license;
        const QUrl url(credit.sourcePage, QUrl::StrictMode);
        // Only an absolute address can be opened in the browser.
        if (!credit.sourcePage.isEmpty() && url.isValid() && !url.scheme().isEmpty() && !url.host().isEmpty())
            row.link = url;
        row.linkTitle = credit.commonsFile.isEmpty() ? QStringLiteral("Source") : credit.commonsFile;
        row.fromCommons = namesCommons(credit);
        rows << row;
    }
    std::stable_sort(rows.begin(), rows.end(), [](const CreditRow &a, const CreditRow &b) { return a.name < b.name; });
    return rows;
}

namespace {

QLabel *notice(const QString &text, const QString &objectName)
{
    auto *label = new QLabel(text);
    label->setObjectName(objectName);
    label->setWordWrap(true);
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

QWidget *rowWidget(const CreditRow &row)
{
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("credit:") + row.id);
    auto *lines = new QVBoxLayout(box);
    lines->setContentsMargins(0, 2, 0, 2);
    lines->setSpacing(2);

    auto *name = new QLabel(row.name);
    name->setTextFormat(Qt::PlainText);
    QFont nameFont = name->font();
    nameFont.setWeight(QFont::DemiBold);
    name->setFont(nameFont);
    lines->addWidget(name);

    auto *byline = new QLabel(row.byline);
    byline->setTextFormat(Qt::PlainText);
    QFont small = byline->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    byline->setFont(small);
    lines->addWidget(byline);

    if (row.link) {
        auto *link = new QLabel(QStringLiteral("<a href=\"%1\">%2</a>")
                                    .arg(row.link->toString(QUrl::FullyEncoded).toHtmlEscaped(),
                                         row.linkTitle.toHtmlEscaped()));
        link->setObjectName(QStringLiteral("link"));
        link->setTextFormat(Qt::RichText);
        link->setOpenExternalLinks(true);  // the user's browser, through QDesktopServices
        link->setFont(small);
        lines->addWidget(link);
    }
    return box;
}

}  // namespace

QString CreditsWindow::imageNoticeFor(const QList<CreditRow> &rows)
{
    const auto fromCommons = std::count_if(rows.cbegin(), rows.cend(), [](const CreditRow &row) { return row.fromCommons; });
    if (fromCommons == 0)
        return imageNoticeWithoutCommons;
    return fromCommons == rows.size() ? imageNotice : imageNoticeMixed;
}

CreditsWindow::CreditsWindow(const QList<CreditRow> &rows, QWidget *parent) : QWidget(parent)
{
    setWindowTitle(title);

    auto *list = new QWidget;
    list->setObjectName(QStringLiteral("credits"));
    auto *listLayout = new QVBoxLayout(list);
    listLayout->setSpacing(0);
    for (const CreditRow &row : rows)
        listLayout->addWidget(rowWidget(row));
    listLayout->addStretch(1);

    auto *scroll = new QScrollArea;
    scroll->setWidget(list);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);

    auto *root = new QVBoxLayout(this);
    root->setSpacing(8);
    root->addWidget(notice(scriptureNotice, QStringLiteral("scriptureNotice")));
    root->addWidget(notice(imageNoticeFor(rows), QStringLiteral("imageNotice")));
    root->addWidget(scroll, 1);

    setFixedSize(fixedWidth, fixedHeight);
}
