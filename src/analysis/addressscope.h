#pragma once

#include <QStringView>

namespace ostrel {

// Where an IP address written as text leads: to the internet or not.
enum class AddressScope {
    Public,
    Private,     // 10/8, 172.16/12, 192.168/16; fc00::/7 and the older site-local fec0::/10
    Loopback,    // 127/8; ::1
    LinkLocal,   // 169.254/16; fe80::/10
    Unspecified, // 0.0.0.0; ::
    Empty,       // no text at all: no address was recorded
    Malformed,   // text that is no IPv4 or IPv6 address
};

// Reads dotted-quad IPv4 (four decimal numbers 0-255, no leading zeros, which some readers take for
// octal) and IPv6 in any of its text forms (groups of up to four hex digits, one "::", a trailing
// dotted quad, a "%zone" suffix, optionally in brackets); white space around the text is ignored.
// An IPv4-mapped IPv6 address (::ffff:a.b.c.d) has the scope of its IPv4 address.
AddressScope addressScope(QStringView text);

} // namespace ostrel
