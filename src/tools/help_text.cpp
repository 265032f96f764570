/*
 * Answers --help and --version: requested scans the arguments for either flag, usage and
 * versionLine give the text, and answer writes it to standard output and returns status 0.
 */
#include "help_text.h"

#include "system/build_info.h"

#include <cstdio>

namespace HelpText {

std::optional<Request> requested(const QStringList &args)
{
    // Index 0 is the program's name and is skipped; the first of the flags in argument order wins,
    // so "--version --help" asks for the version, and a flag anywhere in the list counts, even
    // after a mode's arguments.
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] == u"--help" || args[i] == u"-h")
            return Request::help;
        if (args[i] == u"--version")
            return Request::version;
    }
    return std::nullopt;
}

QByteArray usage()
{
    // The modes and defaults listed here are text only; nothing in this file checks them against
    // how the modes read their arguments.
    return QByteArrayLiteral(
        "Usage: kalendra [MODE]\n"
        "\n"
        "Keeps the desktop picture in step with the liturgical calendar of the Catholic\n"
        "Church. Without a mode it lives in the system tray and needs the desktop\n"
        "session; started again, it opens the settings of the one already running.\n"
        "\n"
        "Modes (each runs once and ends; only --apply needs a display):\n"
        "  --days FIRST LAST OUTPUT.json [CALENDAR]\n"
        "      what the wallpaper shows on each day from FIRST to LAST (yyyy-MM-dd,\n"
        "      both included), in CALENDAR (default us), as JSON\n"
        "  --calendars\n"
        "      lists the calendars, one \"ID<TAB>Name\" line each\n"
        "  --render DATE OUTPUT.jpg [WIDTH HEIGHT] [CALENDAR] [notext] [online]\n"
        "      draws the wallpaper of DATE (default 2560x1664) and prints one line;\n"
        "      status 1 for a bad date, 2 for a size that cannot be drawn\n"
        "  --prepare INPUT OUTPUT [X,Y]\n"
        "      crops a painting to the wallpaper's proportions around its point of\n"
        "      interest (or the focus X,Y given) and prints one JSON line;\n"
        "      status 1 on failure\n"
        "  --icon OUTPUT.png [SIZE]\n"
        "      draws the application icon, SIZE pixels square (default 1024);\n"
        "      status 2 for a SIZE that is not a whole number from 1 to 16384\n"
        "  --sync [CALENDAR]\n"
        "      fetches new content and paintings from the web site once; prints\n"
        "      \"Content changed\" or \"Content unchanged\"\n"
        "  --apply [CALENDAR]\n"
        "      sets today's wallpaper on every screen once and prints one line per\n"
        "      screen; status 1 with \"Problem: ...\" on standard error\n"
        "  --update\n"
        "      checks for a new build and installs it now; status 1 when refused\n"
        "  -h, --help\n"
        "      shows this help\n"
        "  --version\n"
        "      prints the version and the build number\n"
        "\n"
        "CALENDAR is an id that --calendars lists: general (General Roman Calendar),\n"
        "us (United States) or a national calendar such as ireland. An unknown id\n"
        "gives the General Roman Calendar. Without a calendar word the calendar in\n"
        "the settings applies (default us).\n"
        "\n"
        "Environment:\n"
        "  VELICOR_SITE     root URL of the web site for content and updates; it\n"
        "                   overrides the \"site\" key of settings.ini and the address\n"
        "                   built in. With none, content stays as shipped.\n"
        "  XDG_CONFIG_HOME  settings in $XDG_CONFIG_HOME/Velicor/settings.ini\n"
        "  XDG_DATA_HOME    downloaded content in $XDG_DATA_HOME/Velicor/Content,\n"
        "                   wallpapers in $XDG_DATA_HOME/Velicor/Wallpapers\n"
        "\n"
        "See kalendra(1) for more.\n");
}

QByteArray versionLine()
{
    // Gives "Kalendra VERSION (build N)" and a line feed, with the build number in decimal.
    return QByteArrayLiteral("Kalendra ") + BuildInfo::version() + QByteArrayLiteral(" (build ")
           + QByteArray::number(BuildInfo::build()) + QByteArrayLiteral(")\n");
}

int answer(Request request)
{
    // Any request other than help gives the version line.
    const QByteArray text = request == Request::help ? usage() : versionLine();
    // Written as bytes with an explicit length and no format string; the flush puts the text out
    // before the caller goes on.
    std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
    std::fflush(stdout);
    // The status is 0 whatever the write did.
    return 0;
}

}  // namespace HelpText
