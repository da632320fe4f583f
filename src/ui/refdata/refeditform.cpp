/*
 * A base dialog for reference-data editors that owns the OK and Cancel buttons. prepare sets the
 * mode, title and OK caption for each opening. finishLayout appends the button row to the field
 * layout and fixes the dialog's size to it. refuse shows a warning, and requiredLabel marks a
 * caption with a red asterisk. On each program-initiated show, focus goes to the first field when
 * creating and to OK otherwise.
 */
#include "refeditform.h"

#include "app/prompt.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>

RefEditForm::RefEditForm(QWidget *parent, const QString &objectName) : QDialog(parent)
{
    setObjectName(objectName);
    m_ok = new QPushButton(QStringLiteral("Создать"), this);
    m_ok->setObjectName(QStringLiteral("OKBtn"));
    QFont bold = m_ok->font();
    bold.setBold(true);
    m_ok->setFont(bold);
    m_ok->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("Отмена"), this);
    m_cancel->setObjectName(QStringLiteral("CancelBtn"));
    m_cancel->setAutoDefault(false);
    // The OK button reaches OKBtnClick through a lambda rather than a member-function pointer.
    connect(m_ok, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    connect(m_cancel, &QPushButton::clicked, this, &RefEditForm::CancelBtnClick);
}

void RefEditForm::prepare(Mode mode, const QString &title, const QString &okCaption)
{
    m_mode = mode;
    setWindowTitle(title);
    m_ok->setText(okCaption);
}

void RefEditForm::finishLayout(QBoxLayout *fields)
{
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_ok->setMinimumWidth(100);
    m_cancel->setMinimumWidth(100);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    fields->addSpacing(6);
    fields->addLayout(buttons);
    // SetFixedSize makes the dialog follow the layout's size hint and stops the user from resizing
    // it.
    fields->setSizeConstraint(QLayout::SetFixedSize);
}

void RefEditForm::refuse(const QString &message)
{
    Prompt::instance().warning(this, QStringLiteral("Сообщение"), message);
}

QLabel *RefEditForm::requiredLabel(const QString &text, QWidget *parent)
{
    // Only the asterisk is markup. The caption is HTML-escaped so characters such as < or & show
    // literally.
    auto *l = new QLabel(QStringLiteral("<span style=\"color:#d00000\">*</span> ")
                             + text.toHtmlEscaped(),
                         parent);
    l->setTextFormat(Qt::RichText);
    return l;
}

void RefEditForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Restores and other window-system shows leave focus where the user had it.
    if (event->spontaneous())
        return;
    // After Qt has given the dialog its own first focus.
    QTimer::singleShot(0, this, [this] {
        // When firstField returns nothing, focus stays where Qt put it.
        if (m_mode == Create) {
            if (QWidget *w = firstField())
                w->setFocus(Qt::OtherFocusReason);
        } else {
            m_ok->setFocus(Qt::OtherFocusReason);
        }
    });
}
