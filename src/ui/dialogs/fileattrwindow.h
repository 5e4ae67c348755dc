#pragma once

#include "ui_attributes_form.h"

#include <QDialog>
#include <QString>

class QEvent;

// Shows which attribute flags a file attribute mask holds, one marked box per flag present.
class FileAttrWindow : public QDialog
{
    Q_OBJECT

public:
    // The parent is accepted for the callers' convenience and ignored: the window is always
    // top-level. Throws Failure when dwAttributes is not a decimal whole number that fits a
    // signed 64-bit integer.
    explicit FileAttrWindow(QWidget *parent = nullptr, const QString &dwAttributes = QStringLiteral("0"));

    Ui_Dialog ui;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void markFlags(qint64 mask);
    void keepBoxesFromUser();
};
