#pragma once

#include <QDateTime>
#include <QString>
#include <QUrl>

#include <optional>

// A point given as fractions: x from the left, y from the top.
struct FocusPoint {
    double x = 0.5;
    double y = 0.4;
};

// One celebration listed for a day in a calendar table.
struct Celebration {
    QString id;
    QString rank;
    bool optional = false;
};

// One painting and its attribution.
struct ImageCredit {
    QString id;
    QString file;
    QString commonsFile;
    QString artist;
    QString license;
    QString sourcePage;
    FocusPoint focus;
    bool portrait = false;
};

// Whether the credit names the painting's place on Wikimedia Commons: a Commons
// file name, or a source page on commons.wikimedia.org. Only then may the
// attribution say the image comes from there.
bool namesCommons(const ImageCredit &credit);

enum class LiturgicalColor { white, red, green, violet, rose };

QString rawValue(LiturgicalColor color);
// Exact, case-sensitive match of the five lowercase names.
std::optional<LiturgicalColor> liturgicalColor(const QString &rawValue);

// Everything the wallpaper, the menu and the tools show for one day.
struct DayInfo {
    QString dateKey;
    // The instant asked about, expressed in the time zone whose calendar day
    // dateKey names: its date() is that day.
    QDateTime date;
    QString season;
    Celebration celebration;
    QString fullName;
    QString headline;
    std::optional<QString> subtitle;
    QString rankLabel;
    LiturgicalColor color = LiturgicalColor::white;
    std::optional<QString> imageURL;  // local file path of the painting
    std::optional<ImageCredit> credit;
    std::optional<QUrl> articleURL;
    std::optional<QString> years;
    std::optional<QString> bio;
    std::optional<QString> artNote;
    QString artLabel;
    std::optional<QString> commemoration;

    FocusPoint focus() const;
    // "Sunday, December 25, 2022", in the user's time zone.
    QString dateString() const;
};
