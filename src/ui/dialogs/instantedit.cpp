/*
 * Holds one instant as milliseconds since the epoch and keeps a line of text in step with it. A
 * finished edit goes through instantOf(), which parses without touching the field; takeTypedText()
 * then either stores and announces the result or restores the old text.
 */
#include "instantedit.h"

#include "timereading.h"

#include <QDateTime>
#include <QFontMetrics>
#include <QRegularExpression>
#include <QTimeZone>

namespace ostrel {

InstantEdit::InstantEdit(QWidget *parent) : QLineEdit(parent)
{
    setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00 00:00:00")) + 16);
    setToolTip(tr("An instant in UTC, as 2024-03-14 10:42:17; Enter takes it"));
    connect(this, &QLineEdit::editingFinished, this, &InstantEdit::takeTypedText);
}

void InstantEdit::setInstant(qint64 msecsSinceEpoch)
{
    m_instant = msecsSinceEpoch;
    setText(utcText(msecsSinceEpoch));
    setCursorPosition(0);
}

std::optional<qint64> InstantEdit::instantOf(const QString &text)
{
    static const QRegularExpression form(
        QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})[ T](\\d{2}):(\\d{2})(?::(\\d{2}))?$"));
    const QRegularExpressionMatch match = form.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    const QTime time(match.captured(4).toInt(), match.captured(5).toInt(),
                     match.captured(6).isEmpty() ? 0 : match.captured(6).toInt());
    // The pattern checks digits alone: 2024-02-30 or 25:00 matches it and is turned down here.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time, QTimeZone::utc()).toMSecsSinceEpoch();
}

void InstantEdit::takeTypedText()
{
    // Losing the focus without an edit ends here too, so m_instant stays as set and no signal goes
    // out.
    if (text() == utcText(m_instant))
        return;
    const std::optional<qint64> typed = instantOf(text());
    if (!typed) {
        emit refused(tr("\"%1\" is not a date and time of the form 2024-03-14 10:42:17").arg(text()));
        setInstant(m_instant);
        return;
    }
    m_instant = *typed;
    // Rewrites a short or "T" form in the full one.
    setText(utcText(m_instant));
    emit instantTyped(m_instant);
}

} // namespace ostrel
