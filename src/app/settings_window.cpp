#include "settings_window.h"

#include "system/settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

QComboBox *picker(const QString &objectName, const QList<std::pair<QString, QString>> &choices, const QString &stored)
{
    auto *box = new QComboBox;
    box->setObjectName(objectName);
    for (const auto &[shown, value] : choices)
        box->addItem(shown, value);
    // A stored value that is none of the choices selects nothing.
    box->setCurrentIndex(box->findData(stored));
    return box;
}

QWidget *header()
{
    auto *cross = new QLabel(QStringLiteral("\u271D"));
    QFont crossFont(QStringLiteral("serif"));
    crossFont.setStyleHint(QFont::Serif);
    crossFont.setPointSize(34);
    cross->setFont(crossFont);

    auto *name = new QLabel(QStringLiteral("Kalendra"));
    QFont nameFont = name->font();
    nameFont.setPointSizeF(nameFont.pointSizeF() * 1.55);
    nameFont.setWeight(QFont::DemiBold);
    name->setFont(nameFont);

    auto *about = new QLabel(QStringLiteral(
        "Your desktop shows what the Church celebrates each day: the feast, the Sunday or season, or the "
        "saint, in the order the liturgical calendar sets. It changes by itself \u2014 there's nothing else "
        "you need to do."));
    about->setObjectName(QStringLiteral("about"));
    about->setWordWrap(true);
    about->setForegroundRole(QPalette::PlaceholderText);

    auto *words = new QVBoxLayout;
    words->setSpacing(2);
    words->addWidget(name);
    words->addWidget(about);

    auto *box = new QWidget;
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(20, 20, 20, 0);
    row->setSpacing(12);
    row->addWidget(cross, 0, Qt::AlignVCenter);
    row->addLayout(words, 1);
    return box;
}

}  // namespace

namespace {

// The United States and the General Roman Calendar first, under the names this
// window has always given them, then the national calendars in the order given.
QList<std::pair<QString, QString>> calendarChoices(const QList<CalendarChoice> &calendars)
{
    QList<std::pair<QString, QString>> choices{
        {QStringLiteral("United States"), CalendarChoices::us},
        {QStringLiteral("General Roman Calendar (worldwide)"), CalendarChoices::general}};
    for (const CalendarChoice &calendar : calendars)
        if (calendar.id != CalendarChoices::us && calendar.id != CalendarChoices::general)
            choices.append({calendar.name, calendar.id});
    return choices;
}

}  // namespace

SettingsWindow::SettingsWindow(bool launchAtLogin, SettingsReactions reactions,
                               const QList<CalendarChoice> &calendars, QWidget *parent)
    : QWidget(parent),
      m_reactions(std::move(reactions)),
      m_calendarValue(Settings::calendar()),
      m_showTextValue(Settings::showText()),
      m_sideValue(Settings::paintingSide()),
      m_launchAtLoginValue(launchAtLogin)
{
    setWindowTitle(title);

    m_calendar = picker(QStringLiteral("calendar"), calendarChoices(calendars), m_calendarValue);
    m_showText = new QCheckBox(QStringLiteral("Show the name and date on the wallpaper"));
    m_showText->setObjectName(QStringLiteral("showText"));
    m_showText->setChecked(m_showTextValue);
    m_side = picker(QStringLiteral("paintingSide"),
                    {{QStringLiteral("Right (words on the left)"), QStringLiteral("right")},
                     {QStringLiteral("Left (words on the right)"), QStringLiteral("left")}},
                    m_sideValue);
    m_launchAtLogin = new QCheckBox(QStringLiteral("Start Kalendra when I log in"));
    m_launchAtLogin->setObjectName(QStringLiteral("launchAtLogin"));
    m_launchAtLogin->setChecked(m_launchAtLoginValue);

    auto *form = new QFormLayout;
    form->setContentsMargins(20, 16, 20, 20);
    form->setHorizontalSpacing(12);
    form->addRow(QStringLiteral("Calendar"), m_calendar);
    form->addRow(m_showText);
    form->addRow(QStringLiteral("Tall paintings go on the"), m_side);
    form->addRow(m_launchAtLogin);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(header());
    root->addLayout(form);

    // Connected after the initial values are set: opening the window reacts to nothing.
    connect(m_calendar, &QComboBox::currentIndexChanged, this, &SettingsWindow::calendarChosen);
    connect(m_showText, &QCheckBox::toggled, this, &SettingsWindow::showTextToggled);
    connect(m_side, &QComboBox::currentIndexChanged, this, &SettingsWindow::sideChosen);
    connect(m_launchAtLogin, &QCheckBox::toggled, this, &SettingsWindow::launchAtLoginToggled);

    setFixedSize(fixedWidth, root->totalHeightForWidth(fixedWidth));
}

void SettingsWindow::calendarChosen(int index)
{
    const QString value = m_calendar->itemData(index).toString();
    if (index < 0 || value == m_calendarValue)
        return;
    m_calendarValue = value;
    Settings::setCalendar(value);
    m_reactions.wallpaperSettingChanged();
}

void SettingsWindow::showTextToggled(bool on)
{
    if (on == m_showTextValue)
        return;
    m_showTextValue = on;
    Settings::setShowText(on);
    m_reactions.wallpaperSettingChanged();
}

void SettingsWindow::sideChosen(int index)
{
    const QString value = m_side->itemData(index).toString();
    if (index < 0 || value == m_sideValue)
        return;
    m_sideValue = value;
    Settings::setPaintingSide(value);
    m_reactions.wallpaperSettingChanged();
}

void SettingsWindow::launchAtLoginToggled(bool on)
{
    if (on == m_launchAtLoginValue)
        return;
    m_launchAtLoginValue = on;
    m_reactions.launchAtLoginChanged(on);
}
