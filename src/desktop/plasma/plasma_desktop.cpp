/*
 * Sets and reads KDE Plasma's desktop pictures by handing script text to an injected evaluator,
 * which is normally evaluateOverDBus. currentPicture and setPictures both run the listing script
 * first and parse its JSON into the shell's screens. Each of our screens is then mapped to a shell
 * screen id with PlasmaScript::match. setPictures collects every matched file into one map keyed
 * by id and sends a single setting script, so the shell is called at most twice per refresh.
 */
#include "plasma_desktop.h"

#include "plasma_script.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QUrl>

using PlasmaScript::PlasmaScreen;

PlasmaDesktop::PlasmaDesktop(ScriptEvaluator evaluate, ScreenLister screens)
    : m_evaluate(std::move(evaluate)), m_screens(std::move(screens))
{
}

// Called on the tray's refresh thread: the shared session connection may be
// used from any thread (Qt's D-Bus connections are thread-safe since Qt 5.6).
PlasmaDesktop::Answer PlasmaDesktop::evaluateOverDBus(const QString &script)
{
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.kde.plasmashell"), QStringLiteral("/PlasmaShell"),
                                                       QStringLiteral("org.kde.PlasmaShell"), QStringLiteral("evaluateScript"));
    call << script;
    // Blocks for up to 15000 ms. A timeout or a missing shell comes back as an error reply, and so
    // as an Answer with ok false.
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 15000);
    if (reply.type() == QDBusMessage::ErrorMessage)
        return {false, {}, reply.errorMessage().isEmpty() ? reply.errorName() : reply.errorMessage()};
    const QList<QVariant> values = reply.arguments();
    // A successful reply with no arguments still counts as ok, with empty text.
    return {true, values.isEmpty() ? QString() : values.front().toString(), {}};
}

std::optional<QString> PlasmaDesktop::currentPicture(const ScreenInfo &screen)
{
    const Answer answer = m_evaluate(PlasmaScript::listing());
    // A failed call and an unreadable answer both give no picture; the error text is dropped here.
    const auto shellScreens = answer.ok ? PlasmaScript::parseListing(answer.text) : std::nullopt;
    if (!shellScreens)
        return std::nullopt;
    const auto id = PlasmaScript::match(screen, *shellScreens);
    if (!id)
        return std::nullopt;
    // Several desktops may report the same screen id; the first one with a non-empty image wins.
    for (const PlasmaScreen &s : *shellScreens)
        if (s.id == *id && !s.image.isEmpty())
            return s.image;
    return std::nullopt;
}

QList<std::optional<QString>> PlasmaDesktop::setPictures(const QList<PictureAssignment> &assignments)
{
    if (assignments.isEmpty())
        return {};
    const Answer listed = m_evaluate(PlasmaScript::listing());
    if (!listed.ok)
        return everyAssignment(assignments.size(), PlasmaScript::problem(listed.error));
    const auto shellScreens = PlasmaScript::parseListing(listed.text);
    if (!shellScreens)
        return everyAssignment(assignments.size(), QStringLiteral("KDE Plasma: the shell's answer could not be read"));

    QList<std::optional<QString>> results;
    QMap<int, QString> targets;
    // results gets exactly one entry per assignment, in order, so entry k answers assignments[k].
    for (const PictureAssignment &a : assignments) {
        const auto id = PlasmaScript::match(a.screen, *shellScreens);
        if (!id) {
            results.append(QStringLiteral("KDE Plasma: no desktop on screen %1 (at %2,%3)")
                               .arg(a.screen.name).arg(a.screen.geometry.x()).arg(a.screen.geometry.y()));
            continue;
        }
        // QMap::insert replaces an existing key, so when two assignments match the same shell id,
        // the later file is the one sent. Files travel as encoded file URLs, so a space becomes
        // %20.
        targets.insert(*id, QString::fromUtf8(QUrl::fromLocalFile(a.file).toEncoded()));
        results.append(std::nullopt);
    }
    if (targets.isEmpty())
        return results;
    // Only matched screens, whose result is still nullopt, take the setting script's error;
    // unmatched screens keep their own message.
    const Answer done = m_evaluate(PlasmaScript::setting(targets));
    if (!done.ok)
        for (auto &r : results)
            if (!r)
                r = PlasmaScript::problem(done.error);
    return results;
}
