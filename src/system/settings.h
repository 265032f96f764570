#pragma once

#include <QString>

#include <optional>

// The user's settings, in $XDG_CONFIG_HOME/Velicor/settings.ini, section [General].
// Each setting is declared here once, with its key and its default; every reader
// and writer goes through these functions.
namespace Settings {

inline constexpr char calendarKey[] = "calendar";               // "us", "general" or a national calendar's id
inline constexpr char showTextKey[] = "showText";               // flag
inline constexpr char paintingSideKey[] = "paintingSide";       // "right" or "left"
inline constexpr char hasLaunchedBeforeKey[] = "hasLaunchedBefore";
inline constexpr char etagKeyPrefix[] = "etag.";                // + content file name
inline constexpr char siteKey[] = "site";                       // root URL of the web site, optional

QString calendar();                  // default "us"
void setCalendar(const QString &calendar);

bool showText();                     // default true, also when the stored value is not a flag
void setShowText(bool show);

QString paintingSide();              // default "right"
void setPaintingSide(const QString &side);
bool paintingOnRight();              // exactly when the side is "right"

bool hasLaunchedBefore();            // default false
void setHasLaunchedBefore(bool launched);

// The web site's root named by the user; absent by default (see Site::root()).
std::optional<QString> site();

std::optional<QString> etag(const QString &fileName);
void setEtag(const QString &fileName, const std::optional<QString> &tag);

}  // namespace Settings
