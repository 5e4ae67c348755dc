#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace ostrel {

// A file attribute mask as the collector writes it: decimal digits with an optional sign, white
// space around them ignored. Anything else, and any number outside the signed 64-bit range, gives
// no mask.
std::optional<qint64> parseAttributeMask(const QString &text);

} // namespace ostrel
