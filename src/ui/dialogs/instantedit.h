#pragma once

#include <QLineEdit>

#include <optional>

namespace ostrel {

// A field for one instant in UTC, written and typed as "2024-03-14 10:42:17" (the seconds may be
// left out, a "T" may stand for the space). The typed text counts when Enter is pressed or the
// field loses the focus: a text of that form becomes that instant; any other text is refused
// with a word and the field shows its instant again.
class InstantEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit InstantEdit(QWidget *parent = nullptr);

    void setInstant(qint64 msecsSinceEpoch);
    qint64 instant() const { return m_instant; }
    // The instant a text names, if it names one.
    static std::optional<qint64> instantOf(const QString &text);

signals:
    void instantTyped(qint64 msecsSinceEpoch);
    void refused(const QString &reason);

private:
    void takeTypedText();

    qint64 m_instant = 0;
};

} // namespace ostrel
