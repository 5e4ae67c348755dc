// The scope of a remote address as Situational Awareness counts it: public, private, loopback,
// link-local, unspecified, empty, or no IP address at all.
#include "addressscope.h"

#include <QtTest>

using namespace ostrel;

// Lets QVariant carry the enum, which the data table's column and QFETCH need.
Q_DECLARE_METATYPE(ostrel::AddressScope)

class AddressScopeTest : public QObject
{
    Q_OBJECT

private slots:
    void addressScopes_data();
    void addressScopes();
};

// The texts are chosen in pairs around the borders of the ranges, so that a rule moved by one step
// fails a row.
void AddressScopeTest::addressScopes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<AddressScope>("scope");
    using S = AddressScope;

    const std::pair<const char *, S> cases[] = {
        {"203.0.113.7", S::Public},
        {"8.8.8.8", S::Public},
        {" 8.8.8.8\t", S::Public},
        {"10.1.2.3", S::Private},
        {"172.16.0.1", S::Private},
        {"172.31.255.255", S::Private},
        {"172.15.255.255", S::Public},
        {"172.32.0.1", S::Public},
        {"192.168.1.1", S::Private},
        {"192.169.0.1", S::Public},
        {"127.0.0.1", S::Loopback},
        {"127.255.0.9", S::Loopback},
        {"169.254.10.1", S::LinkLocal},
        {"169.253.0.1", S::Public},
        {"0.0.0.0", S::Unspecified},
        {"255.255.255.255", S::Public},
        {"::", S::Unspecified},
        {"[::]", S::Unspecified},
        {"0:0:0:0:0:0:0:0", S::Unspecified},
        {"::1", S::Loopback},
        {"[::1]", S::Loopback},
        {"0:0:0:0:0:0:0:1", S::Loopback},
        {"fe80::1%12", S::LinkLocal},
        {"FE80::ABCD", S::LinkLocal},
        {"febf::1", S::LinkLocal},
        {"fec0::1", S::Private},
        {"fc00::1", S::Private},
        {"fd12:3456::1", S::Private},
        {"fe00::1", S::Public},
        {"2001:db8::1", S::Public},
        {"2606:4700:4700::1111", S::Public},
        {"1:2:3:4:5:6:7:8", S::Public},
        {"1:2:3:4:5:6:7::", S::Public},
        {"::2", S::Public},
        {"::ffff:10.0.0.5", S::Private},
        {"::ffff:8.8.8.8", S::Public},
        {"::FFFF:127.0.0.1", S::Loopback},
        {"::ffff:a00:5", S::Private},
        {"0:0:0:0:0:ffff:c0a8:101", S::Private},
        {"::ffff:169.254.1.1", S::LinkLocal},
        {"::ffff:0.0.0.0", S::Unspecified},
        {"[::ffff:203.0.113.9]", S::Public},
        {"", S::Empty},
        {"   ", S::Empty},
        {"256.1.1.1", S::Malformed},
        {"1.2.3", S::Malformed},
        {"1.2.3.4.5", S::Malformed},
        {"01.2.3.4", S::Malformed},
        {"1..2.3", S::Malformed},
        {"1.2.3.4.", S::Malformed},
        {"1.2.3.4:443", S::Malformed},
        {"a.b.c.d", S::Malformed},
        {"localhost", S::Malformed},
        {"*", S::Malformed},
        {"[10.0.0.1]", S::Malformed},
        {"10.0.0.1%3", S::Malformed},
        {"::1::", S::Malformed},
        {":::", S::Malformed},
        {"1:2:3:4:5:6:7:8:9", S::Malformed},
        {"1:2:3:4:5:6:7", S::Malformed},
        {"1:2:3:4:5:6:7:8::", S::Malformed},
        {"12345::", S::Malformed},
        {"g::1", S::Malformed},
        {"fe80::%", S::Malformed},
        {":1:2:3:4:5:6:7", S::Malformed},
        {"::ffff:999.0.0.1", S::Malformed},
        {"1.2.3.4::", S::Malformed},
        {"[::1", S::Malformed},
        {"\xd9\xa1.2.3.4", S::Malformed},
    };
    // The quotes keep the names of the empty and the blank text apart. The texts are read as UTF-8
    // because the last one holds bytes beyond ASCII.
    for (const auto &[text, scope] : cases)
        QTest::addRow("\"%s\"", text) << QString::fromUtf8(text) << scope;
}

// Runs once for each row above; a failure is reported under the quoted text of its row.
void AddressScopeTest::addressScopes()
{
    QFETCH(QString, text);
    QFETCH(AddressScope, scope);
    QCOMPARE(addressScope(text), scope);
}

// No window is needed, so the test runs with a core application and without a display.
QTEST_GUILESS_MAIN(AddressScopeTest)
#include "tst_addressscope.moc"
