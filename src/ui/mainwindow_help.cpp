// The Help menu: who made the program, and a mail to its support address.
#include "mainwindow.h"

#include "failure.h"
#include "settings.h"

#include <QMessageBox>
#include <QUrl>

using namespace ostrel;

namespace ostrel {
namespace {

const QString mainIconPath = QStringLiteral(":/Icons/Icons/mainicon.png");

QString aboutText()
{
    const QString site = QString::fromUtf8(settings::webSite).toHtmlEscaped();
    return QStringLiteral("Vemo Ostrel UI - %1<br><br>"
                          "Made by the Vemo incident response team.<br><br>"
                          "More information: <a href=\"%2\">%2</a><br>"
                          "All rights reserved.")
        .arg(QString::fromUtf8(settings::version), site);
}

} // namespace
} // namespace ostrel

void MainWindow::about()
{
    // A window of its own, not a child of the main window.
    QMessageBox box;
    box.setWindowIcon(QIcon(mainIconPath));
    box.setIconPixmap(QPixmap(mainIconPath));
    box.setTextFormat(Qt::RichText);
    box.setText(aboutText());
    box.setWindowTitle(QStringLiteral("Haqqında"));
    box.exec();
}

void MainWindow::support()
{
    guarded(m_reporter, tr("Support"), [this] {
        const QUrl mail(QStringLiteral("mailto:") + QString::fromUtf8(settings::supportMail));
        if (!m_urlOpener(mail))
            throw Failure(tr("no mail program could be started for %1").arg(mail.toString()));
    });
}
