#include "ci_skip.h"

#include <QByteArray>
#include <QtGlobal>

bool runningInCi()
{
    const QByteArray value = qgetenv("CI");
    return !value.isEmpty() && value != "0" && value != "false";
}
