/*
 * Builds the modal about box: the drawn coach picture on the left and, on the right, the name, the
 * version, a description and the database location. The location label stays empty until
 * setDatabaseLocation() is called.
 */
#include "taboutform.h"

#include "picture.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TAboutForm::TAboutForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TAboutForm"));
    setWindowTitle(QStringLiteral("О программе"));
    setModal(true);

    auto *picture = new QLabel(this);
    // At 96 pixels the 100-unit drawing is scaled by 0.96.
    picture->setPixmap(busPicture(96));
    picture->setAlignment(Qt::AlignTop);

    auto *name = new QLabel(QStringLiteral("<b style='font-size:16pt'>Rovanex</b>"), this);
    name->setObjectName(QStringLiteral("NameLabel"));
    // ROVANEX_VERSION is a macro that has to be defined at compile time for this line to build.
    auto *version = new QLabel(QStringLiteral("Версия %1").arg(QStringLiteral(ROVANEX_VERSION)), this);
    version->setObjectName(QStringLiteral("VersionLabel"));
    auto *about = new QLabel(QStringLiteral("Билетная касса автовокзала и перевозчика: рейсы, продажа "
                                            "и бронирование мест, возвраты, ведомости и отчёты."),
                             this);
    about->setWordWrap(true);
    m_database = new QLabel(this);
    // A folder may be named anything; it is shown as written.
    m_database->setTextFormat(Qt::PlainText);
    m_database->setObjectName(QStringLiteral("DatabaseLabel"));
    m_database->setWordWrap(true);
    // The path is selectable so that it can be copied; it is not a link.
    m_database->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OKBtn"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto *text = new QVBoxLayout;
    text->addWidget(name);
    text->addWidget(version);
    text->addSpacing(8);
    text->addWidget(about);
    text->addSpacing(8);
    text->addWidget(m_database);
    text->addStretch();
    auto *row = new QHBoxLayout;
    row->addWidget(picture);
    row->addSpacing(12);
    row->addLayout(text, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(buttons);
    // The width is fixed and the labels wrap, so a long database path adds lines instead of
    // widening the box.
    setFixedWidth(460);
}

void TAboutForm::setDatabaseLocation(const QString &location)
{
    // Any earlier location text is replaced, not appended to.
    m_database->setText(QStringLiteral("База данных: %1").arg(location));
}
