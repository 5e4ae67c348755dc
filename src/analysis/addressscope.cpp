/*
 * Parses text as an IPv4 or IPv6 address and sorts it into a scope. The text is trimmed and freed
 * of brackets, a colon then decides which parser runs, and the parsed number goes to the scope
 * test of its family. The parsers return nullopt for text they reject, which becomes Malformed,
 * while blank text is Empty. IPv6 leans on the IPv4 code twice: for a trailing dotted quad and for
 * the scope of a mapped address.
 */
#include "addressscope.h"

#include <QList>

#include <array>
#include <cstdint>
#include <optional>

namespace ostrel {

namespace {

using Ipv4 = std::uint32_t;
using Ipv6 = std::array<std::uint16_t, 8>;

std::optional<Ipv4> parseIpv4(QStringView text)
{
    Ipv4 address = 0;
    int parts = 0;
    qsizetype at = 0;
    while (true) {
        const qsizetype start = at;
        unsigned value = 0;
        // Reads up to four digits, one more than is valid, so that a part such as 1234 is seen as
        // too long while value stays at 9999 or less and cannot overflow.
        while (at < text.size() && at - start < 4 && text[at] >= u'0' && text[at] <= u'9')
            value = value * 10 + unsigned(text[at++].unicode() - u'0');
        const qsizetype digits = at - start;
        if (digits == 0 || digits > 3 || value > 255 || (digits > 1 && text[start] == u'0'))
            return std::nullopt;
        address = address << 8 | value;
        if (++parts == 4)
            break;
        if (at >= text.size() || text[at] != u'.')
            return std::nullopt;
        ++at;
    }
    // Text after the fourth part, as in 1.2.3.4.5, makes the address invalid.
    if (at != text.size())
        return std::nullopt;
    return address;
}

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// The groups of one side of "::": hex groups separated by colons, the last of them possibly a
// dotted quad (two groups). Empty text has no groups.
std::optional<QList<std::uint16_t>> parseGroups(QStringView text, bool quadAllowed)
{
    QList<std::uint16_t> groups;
    if (text.isEmpty())
        return groups;
    const QList<QStringView> pieces = text.split(u':');
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const QStringView piece = pieces[i];
        if (quadAllowed && i + 1 == pieces.size() && piece.contains(u'.')) {
            const std::optional<Ipv4> quad = parseIpv4(piece);
            if (!quad)
                return std::nullopt;
            groups << std::uint16_t(*quad >> 16) << std::uint16_t(*quad & 0xffff);
            break;
        }
        // A stray colon leaves an empty piece after the split, so "1:" and ":1" fail here.
        if (piece.isEmpty() || piece.size() > 4)
            return std::nullopt;
        unsigned value = 0;
        for (const QChar c : piece) {
            const int digit = hexDigit(c);
            if (digit < 0)
                return std::nullopt;
            value = value << 4 | unsigned(digit);
        }
        groups << std::uint16_t(value);
    }
    return groups;
}

std::optional<Ipv6> parseIpv6(QStringView text)
{
    // A zone names the interface of a link-local address; it takes nothing from its scope.
    if (const qsizetype zone = text.indexOf(u'%'); zone >= 0) {
        if (zone + 1 == text.size())
            return std::nullopt;
        text = text.left(zone);
    }
    const qsizetype gap = text.indexOf(QStringView(u"::"));
    // The search restarts one character after the first hit, so ":::" counts as two gaps and is
    // rejected too.
    if (gap >= 0 && text.indexOf(QStringView(u"::"), gap + 1) >= 0)
        return std::nullopt;
    const QStringView head = gap >= 0 ? text.left(gap) : text;
    const QStringView tail = gap >= 0 ? text.mid(gap + 2) : QStringView();
    // A quad may stand only at the very end of the address, so the head may hold one just when
    // there is no gap.
    const auto before = parseGroups(head, gap < 0);
    const auto after = parseGroups(tail, true);
    if (!before || !after)
        return std::nullopt;
    const qsizetype given = before->size() + after->size();
    // Without a gap exactly eight groups are needed; with one, seven at most, so "::" stands for
    // at least one zero group.
    if (gap < 0 ? given != 8 : given > 7)
        return std::nullopt;
    Ipv6 address{};
    for (qsizetype i = 0; i < before->size(); ++i)
        address[size_t(i)] = (*before)[i];
    // The tail is aligned to the end and the groups between stay zero: fe80::1 sets group 0 to
    // 0xfe80 and group 7 to 1.
    for (qsizetype i = 0; i < after->size(); ++i)
        address[size_t(8 - after->size() + i)] = (*after)[i];
    return address;
}

AddressScope ipv4Scope(Ipv4 address)
{
    const auto in = [address](Ipv4 network, int bits) { return (address >> (32 - bits)) == (network >> (32 - bits)); };
    if (address == 0)
        return AddressScope::Unspecified;
    if (in(0x7f000000, 8))
        return AddressScope::Loopback;
    if (in(0xa9fe0000, 16))
        return AddressScope::LinkLocal;
    if (in(0x0a000000, 8) || in(0xac100000, 12) || in(0xc0a80000, 16))
        return AddressScope::Private;
    return AddressScope::Public;
}

AddressScope ipv6Scope(const Ipv6 &address)
{
    const bool zeroFirstFive =
        address[0] == 0 && address[1] == 0 && address[2] == 0 && address[3] == 0 && address[4] == 0;
    if (zeroFirstFive && address[5] == 0xffff)
        return ipv4Scope(Ipv4(address[6]) << 16 | address[7]);
    if (zeroFirstFive && address[5] == 0 && address[6] == 0 && address[7] <= 1)
        return address[7] == 0 ? AddressScope::Unspecified : AddressScope::Loopback;
    // The mask keeps the top ten bits, so fe80 to febf match.
    if ((address[0] & 0xffc0) == 0xfe80)
        return AddressScope::LinkLocal;
    if ((address[0] & 0xfe00) == 0xfc00 || (address[0] & 0xffc0) == 0xfec0)
        return AddressScope::Private;
    return AddressScope::Public;
}

} // namespace

AddressScope addressScope(QStringView text)
{
    text = text.trimmed();
    if (text.isEmpty())
        return AddressScope::Empty;
    const bool bracketed = text.startsWith(u'[') && text.endsWith(u']');
    if (bracketed)
        text = text.mid(1, text.size() - 2);
    if (!text.contains(u':')) {
        if (bracketed)
            return AddressScope::Malformed;
        const std::optional<Ipv4> address = parseIpv4(text);
        return address ? ipv4Scope(*address) : AddressScope::Malformed;
    }
    const std::optional<Ipv6> address = parseIpv6(text);
    return address ? ipv6Scope(*address) : AddressScope::Malformed;
}

} // namespace ostrel
