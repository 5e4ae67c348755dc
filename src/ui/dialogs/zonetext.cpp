/*
 * Picks one translated sentence on how times without an offset were read; the tests run in order,
 * each relying on those before it.
 */
#include "zonetext.h"

#include <QCoreApplication>

namespace ostrel {

QString zoneText(const QString &name, bool known, bool shownInUtc)
{
    // An empty name decides alone: both flags are ignored, even when `known` is true.
    if (name.isEmpty())
        return QCoreApplication::translate("ZoneText",
                                           "Times without an offset are taken as UTC: the Case table names no time zone.");
    if (!known)
        return QCoreApplication::translate(
                   "ZoneText", "Times without an offset are taken as UTC: the Case table's time zone \"%1\" is not "
                               "known here.")
            .arg(name);
    // Only a named, known zone gets here; the two sentences above already speak of UTC.
    if (shownInUtc)
        return QCoreApplication::translate("ZoneText", "Times without an offset are taken in %1, the Case table's time "
                                                       "zone; all times are shown in UTC.")
            .arg(name);
    return QCoreApplication::translate("ZoneText", "Times without an offset are taken in %1, the Case table's time zone.")
        .arg(name);
}

} // namespace ostrel
