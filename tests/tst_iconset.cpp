// The icon set compiled into the program: every name the viewer uses resolves to an image of the
// right size and format, near misses resolve to nothing, and the committed files are exactly what
// the generator draws.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QSet>
#include <QtEndian>
#include <QtTest>

#ifdef OSTREL_HAVE_ICONGEN
#include "icongen.h"
#endif

// Q_INIT_RESOURCE must be expanded outside any namespace.
static void registerIconResources()
{
    // The argument is the base name of the .qrc file. Resources linked in from a static library
    // may be missing at run time unless this call refers to them.
    Q_INIT_RESOURCE(resource);
}

namespace {

// The leading colon sends QFile, QDir and QImage to the compiled-in resources instead of the disk.
// The closing slash lets a bare file name be appended directly.
const QString kPrefix = QStringLiteral(":/Icons/Icons/");

// One row of the table below. The size is the edge of a square in pixels: the tests compare both
// width and height with it.
struct IconFile
{
    const char *name;
    int size;
};

// Every image the viewer names, with the size it is stored at (not the number inside its name).
constexpr IconFile kIconFiles[] = {
    {"mainicon.png", 48},
    {"icons8-add-database-30.png", 48},
    {"icons8-delete-database-48.png", 48},
    {"icons8-virus-48.png", 64},
    {"icons8-tree-48.png", 48},
    {"F35-JSF.png", 48},
    {"icons8-mark-64.png", 48},
    {"icons8-notes-48.png", 96},
    {"icons8-online-support-50.png", 48},
    {"icons8-info-squared-48.png", 48},
    {"icons8-filter-50.png", 48},
    {"icons8-case-32.png", 64},
    {"icons8-photo-48.png", 48},
    {"icons8-process-50.png", 48},
    {"icons8-service-50.png", 30},
    {"icons8-module-50.png", 48},
    {"icons8-windows-xp-48.png", 48},
    {"icons8-network-card-48.png", 48},
    {"icons8-task-planning-48.png", 48},
    {"icons8-microsoft-office-2019-48.png", 48},
    {"icons8-index-48.png", 48},
    {"icons8-remote-desktop-48.png", 48},
    {"icons8-pull-request-30.png", 96},
    {"icons8-remote-desktop_login-48.png", 48},
    {"icons8-windows-defender-48.png", 48},
    {"icons8-account-48.png", 48},
    {"icons8-checked-user-male-48.png", 48},
    {"icons8-blocked-account-male-48.png", 48},
    {"icons8-add-user-male-48.png", 96},
    {"icons8-denied-48.png", 48},
    {"icons8-membership-30.png", 48},
    {"icons8-clear-40.png", 40},
    {"icons8-service-48.png", 48},
    {"icons8-task-planning-48_2.png", 48},
    {"icons8-add-to-task-48.png", 48},
    {"icons8-delete-32.png", 48},
    {"icons8-windows-client-48 - Copy.png", 48},
    {"icons8-users-48.png", 48},
    {"icons8-wi-fi-connected-48.png", 48},
    {"icons8-location-48.png", 48},
    {"icons8-arp-50.png", 48},
    {"icons8-firewall-32.png", 48},
    {"icons8-shared-folder-48.png", 48},
    {"icons8-route-50.png", 48},
    {"icons8-satellite-48.png", 40},
    {"icons8-udp-50.png", 48},
    {"icons8-dns-24.png", 48},
    {"icons8-internet-explorer-48.png", 48},
    {"icons8-firefox-a-free-and-open-source-web-browser-developed-by-the-mozilla-foundation-24.png", 24},
    {"icons8-google-chrome-48.png", 48},
    {"icons8-microsoft-edge-48.png", 48},
    {"icons8-opera-browser-48.png", 48},
    {"icons8-brave-48.png", 48},
    {"thunderbird.ico", 32},
    {"icons8-registry-editor-48.png", 48},
    {"icons8-rocket-50.png", 48},
    {"icons8-hdd-50.png", 48},
    {"icons8-usb-memory-stick-48.png", 48},
    {"icons8-run-50.png", 48},
    {"icons8-circle-green24.png", 24},
    {"icons8-circle-red-24.png", 24},
    {"icons8-circle-gray24.png", 24},
    {"icons8-virus-24.png", 24},
    {"icons8-user-48.png", 48},
    {"icons8-word-file-48.png", 48},
    {"icons8-microsoft-excel-48.png", 48},
    {"icons8-microsoft-powerpoint-48.png", 48},
    {"icons8-tag-24.png", 24},
    // The row icon of the USB Storage view.
    {"icons8-usb-connector-48.png", 48},
    // The Tools menu's Timeline.
    {"timeline-48.png", 48},
};

// The one entry that is not a PNG. The spelling must equal its table row, since addPathRows leaves
// the row out by comparing names.
const QString kThunderbird = QStringLiteral("thunderbird.ico");

// A file that cannot be opened gives an empty array, just as an empty file does. The callers'
// checks on size, signature or emptiness fail on it, so a missing image does not slip through.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// A little-endian field of a file; one that lies past the end reads as all ones, which no check
// expects, rather than as bytes beyond the file.
template <typename T>
T littleEndianField(const QByteArray &bytes, int at)
{
    // The sum is made in qsizetype and compared with the whole length: four bytes at offset 62 of
    // a 64-byte file need 66, so the answer is 0xFFFFFFFF. The outer cast matters for quint16,
    // where ~ works on a promoted int.
    if (at < 0 || at + qsizetype(sizeof(T)) > bytes.size())
        return T(~T(0));
    // Reads correctly at any alignment, which the icon header needs: its 32-bit fields at 14 and
    // 18 are not on four-byte boundaries.
    return qFromLittleEndian<T>(bytes.constData() + at);
}

quint16 u16(const QByteArray &bytes, int at)
{
    return littleEndianField<quint16>(bytes, at);
}

quint32 u32(const QByteArray &bytes, int at)
{
    return littleEndianField<quint32>(bytes, at);
}

// Fills the table shared by two tests, so it may be called only from a _data function. The column
// names must stay those that the tests fetch, and the row is named after the file so that a
// failure shows which image is wrong.
void addPathRows(bool pngOnly)
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("size");
    for (const IconFile &icon : kIconFiles) {
        const QString name = QString::fromUtf8(icon.name);
        if (pngOnly && name == kThunderbird)
            continue;
        QTest::newRow(icon.name) << kPrefix + name << icon.size;
    }
}

} // namespace

// Checks the compiled-in images from three sides: each table entry against its resource, the
// resource folder against the table, and the committed files against the generator's drawings. The
// table is the common reference, so an image added to the program needs a row there too. Qt Test
// runs initTestCase before the other slots, and they all rely on the resources it registers, apart
// from the generator test, which reads files from the source folder.
class IconSetTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void namedImageLoadsAtItsStoredSize_data();
    void namedImageLoadsAtItsStoredSize();
    void pngIsEightBitRgba_data();
    void pngIsEightBitRgba();
    void nearMissNameResolvesToNothing_data();
    void nearMissNameResolvesToNothing();
    void collectionHoldsExactlyTheNamedImages();
    void mailIconIsOneBitmapIcon();
    void bothSchedulerEntriesShareOnePicture();
    void everyOtherPictureIsDistinctAndNotBlank();
    void generatorReproducesCommittedFiles();
};

void IconSetTest::initTestCase()
{
    registerIconResources();
}

void IconSetTest::namedImageLoadsAtItsStoredSize_data()
{
    addPathRows(false);
}

void IconSetTest::namedImageLoadsAtItsStoredSize()
{
    QFETCH(QString, path);
    QFETCH(int, size);
    // Tested apart from decoding, so that a missing resource and a damaged image fail on different
    // lines.
    QVERIFY2(QFile::exists(path), qPrintable(path));
    const QImage image(path);
    QVERIFY2(!image.isNull(), qPrintable(path));
    QCOMPARE(image.size(), QSize(size, size));
    QVERIFY(image.hasAlphaChannel());
}

void IconSetTest::pngIsEightBitRgba_data()
{
    // The mail icon is left out because it carries no PNG signature; mailIconIsOneBitmapIcon takes
    // its bytes apart instead.
    addPathRows(true);
}

void IconSetTest::pngIsEightBitRgba()
{
    QFETCH(QString, path);
    QFETCH(int, size);
    const QByteArray bytes = readAll(path);
    // An unreadable file arrives here empty and fails on the signature, before any fixed offset is
    // read.
    QVERIFY(bytes.startsWith("\x89PNG\r\n\x1a\n"));
    // The IHDR chunk comes first: length, type, width, height, bit depth, colour type.
    QCOMPARE(bytes.mid(12, 4), QByteArray("IHDR"));
    // Eight signature bytes, four of length and four of type put the width at 16 and the height at
    // 20. PNG stores them big-endian, unlike the icon file below.
    QCOMPARE(qFromBigEndian<quint32>(bytes.constData() + 16), quint32(size));
    QCOMPARE(qFromBigEndian<quint32>(bytes.constData() + 20), quint32(size));
    // The casts to int make a failure print numbers, where a byte would print as a character.
    QCOMPARE(int(quint8(bytes.at(24))), 8);
    // Colour type 6 is red, green and blue with an alpha channel.
    QCOMPARE(int(quint8(bytes.at(25))), 6);
}

void IconSetTest::nearMissNameResolvesToNothing_data()
{
    // Each near miss beside the name it misses, which must resolve in the same row: otherwise a
    // collection that resolves no name at all would pass.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("resolving");
    QTest::newRow("hyphen added before 24") << "icons8-circle-green-24.png"
                                            << "icons8-circle-green24.png";
    QTest::newRow("hyphen removed before 24") << "icons8-circle-red24.png"
                                              << "icons8-circle-red-24.png";
    QTest::newRow("space removed") << "icons8-windows-client-48 -Copy.png"
                                   << "icons8-windows-client-48 - Copy.png";
    QTest::newRow("both spaces removed") << "icons8-windows-client-48-Copy.png"
                                         << "icons8-windows-client-48 - Copy.png";
    QTest::newRow("copy in lower case") << "icons8-windows-client-48 - copy.png"
                                        << "icons8-windows-client-48 - Copy.png";
    // Resource names are matched with regard to letter case on every platform, even where the file
    // system ignores it, so a wrong capital is a missing icon everywhere.
    QTest::newRow("capital letter") << "Mainicon.png"
                                    << "mainicon.png";
    QTest::newRow("upper-case extension") << "mainicon.PNG"
                                          << "mainicon.png";
    QTest::newRow("jet in lower case") << "f35-jsf.png"
                                       << "F35-JSF.png";
    QTest::newRow("underscore for hyphen") << "icons8-remote-desktop-login-48.png"
                                           << "icons8-remote-desktop_login-48.png";
    QTest::newRow("second copy without underscore") << "icons8-task-planning-48-2.png"
                                                    << "icons8-task-planning-48_2.png";
    QTest::newRow("icon as png") << "thunderbird.png"
                                 << "thunderbird.ico";
    // Images nothing in the viewer names stay out of the collection; beside each, one the viewer names.
    QTest::newRow("unnamed splash image") << "splash.png"
                                          << "mainicon.png";
    QTest::newRow("unnamed magnifier image") << "icons8-magnifier-48.png"
                                             << "icons8-virus-48.png";
}

void IconSetTest::nearMissNameResolvesToNothing()
{
    QFETCH(QString, name);
    QFETCH(QString, resolving);
    const QString resolvingPath = kPrefix + resolving;
    // Proves first that the prefix and the registration work; only then does the absence of the
    // near miss mean anything.
    QVERIFY2(QFile::exists(resolvingPath), qPrintable(resolvingPath));
    QVERIFY2(!QImage(resolvingPath).isNull(), qPrintable(resolvingPath));

    const QString path = kPrefix + name;
    QVERIFY2(!QFile::exists(path), qPrintable(path));
    QVERIFY(QImage(path).isNull());
}

void IconSetTest::collectionHoldsExactlyTheNamedImages()
{
    QSet<QString> expected;
    for (const IconFile &icon : kIconFiles)
        expected.insert(QString::fromUtf8(icon.name));
    const QStringList listed = QDir(kPrefix).entryList(QDir::Files);
    // Comparing sets fails in both directions, for a table name without a resource and for a
    // resource without a table row, and does not depend on the order of the listing.
    QCOMPARE(QSet<QString>(listed.cbegin(), listed.cend()), expected);
    // No deeper folders under the one images folder.
    QVERIFY(QDir(kPrefix).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
}

void IconSetTest::mailIconIsOneBitmapIcon()
{
    const QString path = kPrefix + kThunderbird;
    const QByteArray bytes = readAll(path);
    // Six bytes of file header, 16 of the single directory entry and 40 of the bitmap header:
    // above this length the fixed offsets read from the start of the file lie inside it.
    QVERIFY(bytes.size() > 6 + 16 + 40);
    // The file header holds a reserved zero, type 1 for an icon (a cursor has 2), and the number
    // of images.
    QCOMPARE(u16(bytes, 0), quint16(0));
    QCOMPARE(u16(bytes, 2), quint16(1));
    QCOMPARE(u16(bytes, 4), quint16(1));

    // The directory entry starts at 6 and gives width and height one byte each, where 0 would
    // stand for 256.
    const int width = quint8(bytes.at(6)), height = quint8(bytes.at(7));
    QCOMPARE(width, 32);
    QCOMPARE(height, 32);
    QCOMPARE(u16(bytes, 12), quint16(32));
    // Length and position of the image data, at 8 and 12 within the directory entry.
    const quint32 dataSize = u32(bytes, 14);
    const quint32 offset = u32(bytes, 18);
    // The image must end exactly where the file does, with nothing behind it. The sum is made in
    // 64 bits so that two large fields cannot wrap round to a fitting value.
    QCOMPARE(qint64(offset) + dataSize, qint64(bytes.size()));

    const QByteArray data = bytes.mid(offset);
    // An icon file may also hold a whole PNG as its image; this one has to be a plain bitmap.
    QVERIFY(!data.startsWith("\x89PNG"));
    QCOMPARE(u32(data, 0), quint32(40));
    QCOMPARE(u32(data, 4), quint32(32));
    // The bitmap header counts the colour rows and the mask rows together: 32 + 32 = 64.
    QCOMPARE(u32(data, 8), quint32(64));
    QCOMPARE(u16(data, 14), quint16(32));
    // Header, 32 bottom-up BGRA rows, then 32 mask rows of one bit a pixel padded to four bytes.
    QCOMPARE(dataSize, quint32(40 + 32 * 32 * 4 + 32 * 4));

    QImageReader reader(path);
    QCOMPARE(reader.format(), QByteArray("ico"));
    const QImage image = reader.read();
    QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
    QCOMPARE(image.size(), QSize(32, 32));
    // A clear corner and a solid point inside the picture show that the alpha values survive
    // decoding.
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(image.pixel(16, 20)), 255);
}

void IconSetTest::bothSchedulerEntriesShareOnePicture()
{
    const QByteArray first = readAll(kPrefix + "icons8-task-planning-48.png");
    // Without this, two unreadable files would both be empty and count as the same picture.
    QVERIFY(!first.isEmpty());
    QCOMPARE(readAll(kPrefix + "icons8-task-planning-48_2.png"), first);
}

void IconSetTest::everyOtherPictureIsDistinctAndNotBlank()
{
    // Two entries sharing a picture by mistake, or a picture that drew nothing, would pass the size checks.
    QHash<QByteArray, QString> seen;
    for (const IconFile &icon : kIconFiles) {
        const QString name = QString::fromUtf8(icon.name);
        // This entry repeats an earlier picture on purpose, as bothSchedulerEntriesShareOnePicture
        // requires, so it would be found in the map.
        if (name == "icons8-task-planning-48_2.png")
            continue;
        // One common format gives all images the same pixel layout, which the comparison of raw
        // bytes below depends on.
        const QImage image = QImage(kPrefix + name).convertToFormat(QImage::Format_ARGB32);
        QVERIFY2(!image.isNull(), qPrintable(name));
        int opaque = 0, clear = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const int alpha = qAlpha(image.pixel(x, y));
                // Each comparison adds 0 or 1. Half-transparent edge pixels count in neither sum.
                opaque += alpha == 255;
                clear += alpha == 0;
            }
        // More than an eighth must be solid: at 48 by 48 that is 2304 / 8 = 288, so at least 289
        // pixels.
        QVERIFY2(opaque > image.width() * image.height() / 8, qPrintable(name));
        QVERIFY2(clear > 0, qPrintable(name));

        // Brings images of different sizes to one size, so their bytes can serve as keys of equal
        // length. The match is exact: one drawing stored at two sizes may still give two keys.
        const QImage thumb = image.scaled(16, 16, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // This constructor copies the bytes, so the key stays valid after the thumbnail is gone.
        const QByteArray key(reinterpret_cast<const char *>(thumb.constBits()), thumb.sizeInBytes());
        QVERIFY2(!seen.contains(key), qPrintable(name + " looks like " + seen.value(key)));
        seen.insert(key, name);
    }
}

void IconSetTest::generatorReproducesCommittedFiles()
{
#ifdef OSTREL_HAVE_ICONGEN
    const QDir committed(QStringLiteral(OSTREL_SOURCE_DIR "/resources/Icons"));
    QVERIFY2(committed.exists(), qPrintable(committed.path()));
    // Maps each file name to the encoded bytes of its image, so the names can be compared as sets
    // before any picture is.
    const QMap<QString, QByteArray> drawn = icongen::renderIconSet();
    const QStringList files = committed.entryList(QDir::Files);
    QCOMPARE(QSet<QString>(files.cbegin(), files.cend()), QSet<QString>(drawn.keyBegin(), drawn.keyEnd()));
    // Pictures, not bytes: another zlib may pack the same pixels differently.
    const auto decoded = [](const QByteArray &bytes) {
        // The format is recognised from the content, so the mail icon goes through the same path
        // as the PNGs. Undecodable bytes give a null image.
        return QImage::fromData(bytes).convertToFormat(QImage::Format_ARGB32);
    };
    for (auto it = drawn.cbegin(); it != drawn.cend(); ++it) {
        const QImage drawnImage = decoded(it.value());
        // Needed before the comparison, since two null images count as equal.
        QVERIFY2(!drawnImage.isNull(), qPrintable(it.key()));
        QVERIFY2(decoded(readAll(committed.filePath(it.key()))) == drawnImage,
                 qPrintable(it.key() + " differs from the drawing; run the regenerate_icons target"));
    }
#else
    // Shown as skipped in the results, so a build without the generator does not appear to have
    // compared anything.
    QSKIP("the icon generator library is not linked into this build");
#endif
}

QTEST_MAIN(IconSetTest)
#include "tst_iconset.moc"
