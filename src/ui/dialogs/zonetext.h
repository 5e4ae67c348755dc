#pragma once

#include <QString>

namespace ostrel {

// Which zone times without an offset were taken in, and why, as the Timeline and Situational
// Awareness both say it: `name` as the Case table writes it (empty when it names none), `known`
// false when this machine does not know it. `shownInUtc` adds that every time is shown in UTC.
QString zoneText(const QString &name, bool known, bool shownInUtc);

} // namespace ostrel
