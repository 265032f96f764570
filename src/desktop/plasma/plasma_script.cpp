/*
 * Builds the JavaScript that Plasma's shell evaluates and reads back what it prints. listing()
 * makes a script that prints one JSON array of the desktops on screens, with geometry and the
 * image plugin's file. parseListing turns that text into PlasmaScreen values, and match picks the
 * one that corresponds to a ScreenInfo. setting() embeds a screen-id-to-URL map as a JSON literal
 * in a script that switches those desktops to the image plugin. problem() condenses a D-Bus error
 * into one line.
 */
#include "plasma_script.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace PlasmaScript {

namespace {

// JSON is a JavaScript literal, but for two line separators older engines reject.
QString asScriptLiteral(const QJsonObject &object)
{
    // Compact output keeps the embedded object on one line. U+2028 and U+2029 are valid inside
    // JSON strings, so they are rewritten as escapes.
    QString text = QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
    text.replace(QChar(0x2028), QStringLiteral("\\u2028"));
    text.replace(QChar(0x2029), QStringLiteral("\\u2029"));
    return text;
}

}  // namespace

QString listing()
{
    // Desktops with a negative screen (on no screen) are skipped. The image is read only when the
    // image plugin is active; otherwise an empty string is printed.
    return QStringLiteral(
        "var out = [];\n"
        "var all = desktops();\n"
        "for (var i = 0; i < all.length; ++i) {\n"
        "    var d = all[i];\n"
        "    if (d.screen < 0) continue;\n"
        "    var g = screenGeometry(d.screen);\n"
        "    d.currentConfigGroup = ['Wallpaper', 'org.kde.image', 'General'];\n"
        "    var image = d.wallpaperPlugin == 'org.kde.image' ? String(d.readConfig('Image', '')) : '';\n"
        "    out.push({screen: d.screen, x: g.x, y: g.y, width: g.width, height: g.height, image: image});\n"
        "}\n"
        "print(JSON.stringify(out));\n");
}

QString setting(const QMap<int, QString> &fileUrlByScreen)
{
    QJsonObject targets;
    // Keys become strings such as "0" and "1", because JSON object keys are strings; the script
    // looks them up with String(d.screen).
    for (auto it = fileUrlByScreen.begin(); it != fileUrlByScreen.end(); ++it)
        targets.insert(QString::number(it.key()), it.value());
    // Every desktop on a listed screen gets the image plugin, the file URL and FillMode 2.
    // Desktops on other screens are left untouched.
    return QStringLiteral("var targets = ") + asScriptLiteral(targets) + QStringLiteral(";\n")
           + QStringLiteral(
               "var all = desktops();\n"
               "for (var i = 0; i < all.length; ++i) {\n"
               "    var d = all[i];\n"
               "    var file = targets[String(d.screen)];\n"
               "    if (file === undefined) continue;\n"
               "    d.wallpaperPlugin = 'org.kde.image';\n"
               "    d.currentConfigGroup = ['Wallpaper', 'org.kde.image', 'General'];\n"
               "    d.writeConfig('Image', file);\n"
               "    d.writeConfig('FillMode', 2);\n"  // scaled and cropped
               "}\n");
}

std::optional<QList<PlasmaScreen>> parseListing(const QString &answer)
{
    QJsonParseError error{};
    // Trimmed so that surrounding whitespace from print() is ignored; anything but a JSON array is
    // rejected.
    const QJsonDocument doc = QJsonDocument::fromJson(answer.trimmed().toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        return std::nullopt;
    QList<PlasmaScreen> screens;
    for (const QJsonValue &v : doc.array()) {
        const QJsonObject o = v.toObject();
        PlasmaScreen s;
        // A missing or non-integer screen becomes -1, and that entry is dropped below. Missing
        // geometry fields read as 0.
        s.id = o.value(QStringLiteral("screen")).toInt(-1);
        s.geometry = QRect(o.value(QStringLiteral("x")).toInt(), o.value(QStringLiteral("y")).toInt(),
                           o.value(QStringLiteral("width")).toInt(), o.value(QStringLiteral("height")).toInt());
        const QString image = o.value(QStringLiteral("image")).toString();
        // Plasma stores a URL (Plasma 6, and 5 when set from its dialog) or a path.
        s.image = image.startsWith(QStringLiteral("file:")) ? QUrl(image).toLocalFile() : image;
        if (s.id >= 0)
            screens.append(s);
    }
    return screens;
}

std::optional<int> match(const ScreenInfo &screen, const QList<PlasmaScreen> &shellScreens)
{
    // An exact rectangle is tried first. For example, our 0,0 2560x1440 against the shell's 0,0
    // 1707x960 fails here but matches by corner below.
    for (const PlasmaScreen &s : shellScreens)
        if (s.geometry == screen.geometry)
            return s.id;
    for (const PlasmaScreen &s : shellScreens)
        if (s.geometry.topLeft() == screen.geometry.topLeft())
            return s.id;
    // Last resort: if the listing names just one distinct id (several desktops may share it), that
    // id is taken whatever its geometry. With no ids, or with more than one, there is no match.
    QList<int> ids;
    for (const PlasmaScreen &s : shellScreens)
        if (!ids.contains(s.id))
            ids.append(s.id);
    if (ids.size() == 1)
        return ids.front();
    return std::nullopt;
}

QString problem(const QString &dbusError)
{
    // Any error that mentions "locked", in any letter case, gets advice on unlocking instead of
    // the raw text.
    if (dbusError.contains(QStringLiteral("locked"), Qt::CaseInsensitive))
        return QStringLiteral("KDE Plasma: the widgets are locked, so the desktop picture cannot be changed; "
                              "unlock them (right-click the desktop, \"Unlock Widgets\")");
    const QString line = dbusError.section(u'\n', 0, 0).trimmed();
    return QStringLiteral("KDE Plasma: ") + (line.isEmpty() ? QStringLiteral("the shell did not answer") : line);
}

}  // namespace PlasmaScript
