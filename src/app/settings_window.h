#pragma once

#include "content/calendar_choices.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;

// What the settings window does when the user changes a value, after the new
// value is stored. Called only on real changes, never when the window opens.
struct SettingsReactions {
    std::function<void()> wallpaperSettingChanged;     // calendar, text or side
    std::function<void(bool on)> launchAtLoginChanged;
};

// The settings window's content: calendar, text on the wallpaper, side of tall
// paintings (bound to the settings file), and starting at login.
class SettingsWindow : public QWidget {
    Q_OBJECT
public:
    static inline const QString title = QStringLiteral("Kalendra Settings");
    static constexpr int fixedWidth = 500;

    // `launchAtLogin` is the login item's state when the window is made;
    // `calendars` are the calendars offered (CalendarChoices::ordered()).
    SettingsWindow(bool launchAtLogin, SettingsReactions reactions,
                   const QList<CalendarChoice> &calendars = CalendarChoices::ordered({}), QWidget *parent = nullptr);

private:
    void calendarChosen(int index);
    void sideChosen(int index);
    void showTextToggled(bool on);
    void launchAtLoginToggled(bool on);

    SettingsReactions m_reactions;
    QComboBox *m_calendar;
    QCheckBox *m_showText;
    QComboBox *m_side;
    QCheckBox *m_launchAtLogin;
    // The values as this window last knew them, to react to real changes only.
    QString m_calendarValue;
    bool m_showTextValue;
    QString m_sideValue;
    bool m_launchAtLoginValue;
};
