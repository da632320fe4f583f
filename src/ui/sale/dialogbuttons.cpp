/*
 * Small helpers shared by the sale dialogs: one builds the OK and Отмена buttons together with
 * their row layout, the other returns the font for ticket texts.
 */
#include "dialogbuttons.h"

#include <QDialog>
#include <QFont>
#include <QHBoxLayout>
#include <QPushButton>

DialogButtons makeDialogButtons(QDialog *dialog, const QString &okName, const QString &okCaption)
{
    DialogButtons b;
    b.ok = new QPushButton(okCaption, dialog);
    b.ok->setObjectName(okName);
    b.ok->setDefault(true);
    b.cancel = new QPushButton(QStringLiteral("Отмена"), dialog);
    b.cancel->setObjectName(QStringLiteral("CancelBtn"));
    QObject::connect(b.cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    // The row is not attached to the dialog's layout; the caller adds it wherever the buttons
    // belong.
    b.row = new QHBoxLayout;
    b.row->addStretch();
    b.row->addWidget(b.ok);
    b.row->addWidget(b.cancel);
    return b;
}

QFont ticketFont()
{
    QFont f;
    // The families are tried in order, and the monospace hint lets the platform pick any
    // fixed-pitch face when none of them is installed.
    f.setFamilies({QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"),
                   QStringLiteral("DejaVu Sans Mono")});
    f.setStyleHint(QFont::Monospace);
    f.setFixedPitch(true);
    return f;
}
