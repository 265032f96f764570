/*
 * Runs one wallpaper pass. It asks the desktop for its screens and fileFor for each screen's file,
 * optionally skips screens already showing that file, then sends every remaining assignment in one
 * setPictures call. The parallel list assigned maps each answer back to its ScreenOutcome, and
 * failures are gathered in screen order at the end.
 */
#include "screen_refresh.h"

#include <QDir>
#include <QFileInfo>

namespace ScreenRefresh {

bool samePath(const QString &a, const QString &b)
{
    // Relative paths are made absolute against the working directory. Symlinks are not resolved,
    // so a link and its target compare unequal.
    return QDir::cleanPath(QFileInfo(a).absoluteFilePath()) == QDir::cleanPath(QFileInfo(b).absoluteFilePath());
}

Result run(Desktop &desktop, const FileSource &fileFor, bool onlyIfNeeded)
{
    Result result;
    const QList<ScreenInfo> screens = desktop.screens();
    if (screens.isEmpty()) {
        // A desktop without screens is reported both as the problem and as the only failure.
        result.problem = desktop.name() + QStringLiteral(": no screens found");
        result.failures.append(*result.problem);
        return result;
    }

    QList<PictureAssignment> assignments;
    QList<qsizetype> assigned;  // the screen of each assignment
    for (qsizetype k = 0; k < screens.size(); ++k) {
        // Every screen gets an outcome, whether it is assigned, skipped or failed, so
        // result.screens lines up with screens.
        ScreenOutcome outcome{screens[k], std::nullopt, false, std::nullopt};
        const ScreenFile file = fileFor(screens[k]);
        outcome.file = file.path;
        // Without onlyIfNeeded, currentPicture is never asked and every screen with a file is
        // assigned. With it, a screen is skipped only when the desktop reports a picture that
        // names the same file.
        if (!file.path) {
            outcome.failure = file.problem;
        } else if (const auto current = onlyIfNeeded ? desktop.currentPicture(screens[k]) : std::nullopt;
                   !current || !samePath(*current, *file.path)) {
            assignments.append({screens[k], *file.path});
            assigned.append(k);
        }
        result.screens.append(outcome);
    }

    const QList<std::optional<QString>> answers =
        assignments.isEmpty() ? QList<std::optional<QString>>() : desktop.setPictures(assignments);
    // Answers are matched to assignments by position. Assignments beyond the answers' length fail
    // with "no answer", and extra answers are ignored.
    for (qsizetype a = 0; a < assignments.size(); ++a) {
        ScreenOutcome &outcome = result.screens[assigned[a]];
        if (a >= answers.size())
            outcome.failure = desktop.name() + QStringLiteral(": no answer for screen ") + outcome.screen.name;
        else
            outcome.failure = answers[a];
        // A skipped screen keeps set false and has no failure.
        outcome.set = !outcome.failure;
    }

    for (const ScreenOutcome &outcome : result.screens) {
        if (outcome.failure) {
            result.failures.append(*outcome.failure);
            // problem ends up as the last failure in screen order.
            result.problem = outcome.failure;
        }
    }
    return result;
}

}  // namespace ScreenRefresh
