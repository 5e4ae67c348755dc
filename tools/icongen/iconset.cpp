/*
 * Turns a fixed table of drawing functions into encoded image files held in memory, keyed by file
 * name. renderIconSet() walks the table: render() runs an entry's function on a scaled transparent
 * canvas, and the entry's container then selects encodePng() or encodeIco(). Second names are
 * filled in last from the finished bytes. Writing to disk is left to the caller.
 */
#include "icongen.h"

#include "canvas.h"
#include "icoformat.h"
#include "pictures.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QPainter>

namespace icongen {

namespace {

using Picture = void (*)(QPainter &);

enum class Container { Png, Ico };

// One output file. The name becomes the key in the result map, so a repeated name would silently
// replace the earlier picture.
struct Icon
{
    const char *file;
    // Edge length in pixels, for width and height alike. Entries in the Ico container must stay
    // below 256, which encodeIco() asserts.
    int size;
    // Called with a painter already scaled, so it works in grid units and needs no knowledge of
    // the stored size.
    Picture draw;
    Container container = Container::Png;
};

// The file names are the keys the program looks images up by, so they are kept exactly as used,
// spaces and all; the number inside a name is not the stored size.
constexpr Icon kIcons[] = {
    {"mainicon.png", 48, pictures::evidenceEmblem},
    {"icons8-add-database-30.png", 48, pictures::addDatabase},
    {"icons8-delete-database-48.png", 48, pictures::closeDatabase},
    {"icons8-virus-48.png", 64, pictures::virus},
    {"icons8-tree-48.png", 48, pictures::processTree},
    {"F35-JSF.png", 48, pictures::jet},
    {"icons8-mark-64.png", 48, pictures::bookmark},
    {"icons8-notes-48.png", 96, pictures::notepad},
    {"icons8-online-support-50.png", 48, pictures::headset},
    {"icons8-info-squared-48.png", 48, pictures::info},
    {"icons8-filter-50.png", 48, pictures::funnel},
    {"icons8-case-32.png", 64, pictures::briefcase},
    {"icons8-photo-48.png", 48, pictures::camera},
    {"icons8-process-50.png", 48, pictures::process},
    {"icons8-service-50.png", 30, pictures::services},
    {"icons8-module-50.png", 48, pictures::chip},
    {"icons8-windows-xp-48.png", 48, pictures::windowFrame},
    {"icons8-network-card-48.png", 48, pictures::networkCard},
    {"icons8-task-planning-48.png", 48, pictures::taskPlanning},
    {"icons8-microsoft-office-2019-48.png", 48, pictures::officeDocuments},
    {"icons8-index-48.png", 48, pictures::eventLog},
    {"icons8-remote-desktop-48.png", 48, pictures::remoteDesktop},
    {"icons8-pull-request-30.png", 96, pictures::connectionRequest},
    {"icons8-remote-desktop_login-48.png", 48, pictures::remoteLogin},
    {"icons8-windows-defender-48.png", 48, pictures::defender},
    {"icons8-account-48.png", 48, pictures::account},
    {"icons8-checked-user-male-48.png", 48, pictures::userLoggedOn},
    {"icons8-blocked-account-male-48.png", 48, pictures::userBlocked},
    {"icons8-add-user-male-48.png", 96, pictures::userAdded},
    {"icons8-denied-48.png", 48, pictures::userDenied},
    {"icons8-membership-30.png", 48, pictures::membership},
    {"icons8-clear-40.png", 40, pictures::clearedLog},
    {"icons8-service-48.png", 48, pictures::serviceInstalled},
    {"icons8-add-to-task-48.png", 48, pictures::addTask},
    {"icons8-delete-32.png", 48, pictures::deleteTask},
    {"icons8-windows-client-48 - Copy.png", 48, pictures::computer},
    {"icons8-users-48.png", 48, pictures::users},
    {"icons8-wi-fi-connected-48.png", 48, pictures::wifi},
    {"icons8-location-48.png", 48, pictures::location},
    {"icons8-arp-50.png", 48, pictures::arp},
    {"icons8-firewall-32.png", 48, pictures::firewall},
    {"icons8-shared-folder-48.png", 48, pictures::sharedFolder},
    {"icons8-route-50.png", 48, pictures::route},
    {"icons8-satellite-48.png", 40, pictures::satellite},
    {"icons8-udp-50.png", 48, pictures::udp},
    {"icons8-dns-24.png", 48, pictures::dns},
    {"icons8-internet-explorer-48.png", 48, pictures::browsers},
    {"icons8-firefox-a-free-and-open-source-web-browser-developed-by-the-mozilla-foundation-24.png", 24,
     pictures::orangeBrowser},
    {"icons8-google-chrome-48.png", 48, pictures::greenBrowser},
    {"icons8-microsoft-edge-48.png", 48, pictures::tealBrowser},
    {"icons8-opera-browser-48.png", 48, pictures::redBrowser},
    {"icons8-brave-48.png", 48, pictures::brownBrowser},
    {"thunderbird.ico", 32, pictures::mail, Container::Ico},
    {"icons8-registry-editor-48.png", 48, pictures::registry},
    {"icons8-rocket-50.png", 48, pictures::rocket},
    {"icons8-hdd-50.png", 48, pictures::hardDisk},
    {"icons8-usb-memory-stick-48.png", 48, pictures::usbStick},
    {"icons8-usb-connector-48.png", 48, pictures::usbConnector},
    {"icons8-run-50.png", 48, pictures::run},
    {"icons8-circle-green24.png", 24, pictures::statusGreen},
    {"icons8-circle-red-24.png", 24, pictures::statusRed},
    {"icons8-circle-gray24.png", 24, pictures::statusGray},
    {"icons8-virus-24.png", 24, pictures::virus},
    {"icons8-user-48.png", 48, pictures::user},
    {"icons8-word-file-48.png", 48, pictures::wordDocument},
    {"icons8-microsoft-excel-48.png", 48, pictures::spreadsheet},
    {"icons8-microsoft-powerpoint-48.png", 48, pictures::presentation},
    {"icons8-tag-24.png", 24, pictures::tag},
    {"timeline-48.png", 48, pictures::timeline},
};

// Two navigation entries show the same picture from two files, which therefore hold the same bytes.
constexpr std::pair<const char *, const char *> kCopies[] = {
    {"icons8-task-planning-48_2.png", "icons8-task-planning-48.png"},
};

// Draws in grid units and lets the painter scale: size 64 gives a factor of 1.33, and size 24
// gives 0.5, where a 1.5 unit outline is only 0.75 pixels wide.
QImage render(const Icon &icon)
{
    // The alpha channel is needed for the empty ground and for cutOut(), which makes pixels
    // transparent again.
    QImage canvas(icon.size, icon.size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory, so without this fill leftover data would show
    // around the picture and the output could vary between runs.
    canvas.fill(Qt::transparent);
    {
        // The inner block ends the painter before the canvas is read, so that all drawing has
        // reached the image by then.
        QPainter p(&canvas);
        p.setRenderHint(QPainter::Antialiasing);
        // kGrid is floating point, which keeps the quotient exact; in integers 24 / 48 would be 0.
        p.scale(icon.size / kGrid, icon.size / kGrid);
        icon.draw(p);
    }
    // Goes back to colour values that are not multiplied by alpha, which is how both file formats
    // store them.
    QImage image = canvas.convertToFormat(QImage::Format_ARGB32);
    // Fixed resolution fields: the default would follow the screen of whoever runs the generator.
    image.setDotsPerMeterX(2835);
    // 2835 dots per metre are about 72 per inch (2835 × 0.0254), and equal values on both axes
    // mean square pixels.
    image.setDotsPerMeterY(2835);
    return image;
}

// Encodes into memory. The format is named outright because a buffer has no file name to take it
// from. A failure ends the process through qFatal(), so callers never receive partial data.
QByteArray encodePng(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image))
        qFatal("cannot encode PNG: %s", qPrintable(writer.errorString()));
    return bytes;
}

} // namespace

// The map is sorted by key, so callers meet the files in name order whatever the order of the
// table.
QMap<QString, QByteArray> renderIconSet()
{
    QMap<QString, QByteArray> files;
    for (const Icon &icon : kIcons) {
        const QImage image = render(icon);
        files.insert(QString::fromUtf8(icon.file),
                     icon.container == Container::Ico ? encodeIco(image) : encodePng(image));
    }
    // Has to follow the first loop, since it looks up finished entries. A name missing from the
    // table would give an empty array here, not an error.
    for (const auto &[copy, original] : kCopies)
        files.insert(QString::fromUtf8(copy), files.value(QString::fromUtf8(original)));
    return files;
}

} // namespace icongen
