#include "awarenesswindow.h"

#include "casefindings.h"
#include "casehost.h"
#include "celltipdelegate.h"
#include "eventdaychart.h"
#include "readprogress.h"

#include <QHeaderView>
#include <QLocale>
#include <QScreen>

namespace {

enum FindingColumn { TextColumn, CountColumn, ViewColumn };

// The view a findings line opens, kept on its first cell.
constexpr int viewRole = Qt::UserRole;
constexpr int rowRole = Qt::UserRole + 1;
constexpr int columnRole = Qt::UserRole + 2;

QSize comfortableSize(const QWidget &window)
{
    const QScreen *screen = window.screen();
    const QSize available = screen ? screen->availableGeometry().size() : QSize(1280, 800);
    return QSize(qBound(900, available.width() * 4 / 5, 1500), qBound(600, available.height() * 9 / 10, 1000));
}

void markAbsent(QTreeWidgetItem &item, int column, const QString &text, const QString &why)
{
    QFont font = item.font(column);
    font.setItalic(true);
    item.setFont(column, font);
    item.setText(column, text);
    item.setToolTip(column, why);
    item.setForeground(column, QPalette().brush(QPalette::Disabled, QPalette::Text));
}

} // namespace

AwarenessWindow::AwarenessWindow(CaseHost &host) : m_host(host), m_chart(new EventDayChart)
{
    ui.setupUi(this);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    resize(comfortableSize(*host.hostWindow()));
    ui.chartArea->setWidget(m_chart);
    for (QTreeWidget *tree : {ui.caseTree, ui.findingsTree})
        tree->setItemDelegate(new CellTipDelegate(tree));
    ui.findingsTree->headerItem()->setTextAlignment(CountColumn, Qt::AlignRight | Qt::AlignVCenter);
    ui.topSplitter->setStretchFactor(0, 2);
    ui.topSplitter->setStretchFactor(1, 3);
    ui.verticalSplitter->setStretchFactor(0, 1);
    ui.verticalSplitter->setStretchFactor(1, 1);

    connect(ui.findingsTree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        m_chosenView = item->data(TextColumn, viewRole).toString();
        const QVariant row = item->data(TextColumn, rowRole);
        m_chosenCell =
            row.isValid() ? std::pair(row.toInt(), item->data(TextColumn, columnRole).toInt()) : std::pair(-1, -1);
        accept();
    });
}

void AwarenessWindow::fill(const QString &taskListPath)
{
    showOverview(readCaseOverview(m_host.cursor(), m_host.readBatches(), taskListPath));
}

void AwarenessWindow::showOverview(const CaseOverview &overview)
{
    const QLocale locale;

    ui.caseTree->clear();
    for (const CaseLine &line : overview.caseLines)
        new QTreeWidgetItem(ui.caseTree, {line.name, line.value});
    if (!overview.caseProblem.isEmpty()) {
        auto *item = new QTreeWidgetItem(ui.caseTree, {QStringLiteral("Case")});
        markAbsent(*item, 1, overview.caseProblem, overview.caseProblem);
    }
    ui.caseTree->resizeColumnToContents(0);

    ui.findingsTree->clear();
    for (const Finding &finding : overview.findings) {
        auto *item = new QTreeWidgetItem(ui.findingsTree, {finding.text, QString(), finding.view});
        item->setData(TextColumn, viewRole, finding.view);
        if (finding.row >= 0) {
            item->setData(TextColumn, rowRole, finding.row);
            item->setData(TextColumn, columnRole, finding.column);
        }
        item->setTextAlignment(CountColumn, Qt::AlignRight | Qt::AlignVCenter);
        if (finding.count)
            item->setText(CountColumn, locale.toString(*finding.count));
        else if (finding.problem == notCollectedText())
            markAbsent(*item, CountColumn, finding.problem, tr("The evidence holds no table for this view."));
        else
            markAbsent(*item, CountColumn, tr("not read"), finding.problem);
    }
    for (const int column : {TextColumn, CountColumn})
        ui.findingsTree->resizeColumnToContents(column);

    m_chart->setDays(overview.eventDays);
    QStringList notes;
    if (const qint64 undated = overview.eventDays.recordsWithoutTime(); undated > 0) {
        QStringList byView;
        for (const auto &[view, records] : overview.recordsWithoutTime)
            byView << tr("%1: %2").arg(view, locale.toString(records));
        notes << tr("%1 event records without a time (%2).")
                     .arg(locale.toString(undated), byView.join(QStringLiteral(", ")));
    } else {
        notes << tr("Every event record has a time.");
    }
    if (!overview.eventViewsNotCollected.isEmpty())
        notes << tr("Not collected: %1.").arg(overview.eventViewsNotCollected.join(QStringLiteral(", ")));
    ui.undatedLabel->setText(notes.join(u' '));
}
