#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// The root of the project's web site, under which the content and the update
// manifest live. Named by VELICOR_SITE, else by the "site" setting, else by the
// address built in (empty unless a packager set one). Without a usable root
// the program keeps the content it shipped with.
namespace Site {

// The first of the three that is not blank, provided it is an http or https
// URL with a host; nothing otherwise. Pure, for tests.
std::optional<QUrl> choose(const QString &environment, const std::optional<QString> &setting, const QString &builtIn);

// choose() applied to this process's environment, settings and build.
std::optional<QUrl> root();

// One line saying that content stays as shipped, and how to name a site.
QString noSiteNote();

}  // namespace Site
