/*
 * Edits one ticket's passenger document data: date and place of birth, the document's name (picked
 * from a list or typed) and the masked series and number. openFor sets ID and fills the fields
 * from the database. "Сохранить" writes fields() back under that same ID before accepting. Without
 * a database the fields start empty and nothing is stored.
 */
#include "tcltinfoform.h"

#include "common/listfile.h"
#include "dialogbuttons.h"
#include "sale/documents.h"
#include "widgets/docnumedit.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TCLTInfoForm::TCLTInfoForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TCLTInfoForm"));

    m_birth = new QLineEdit(this);
    m_birth->setObjectName(QStringLiteral("DR"));
    m_birth->setMaxLength(50);
    m_document = new QComboBox(this);
    m_document->setObjectName(QStringLiteral("DOC"));
    m_document->setEditable(true);
    // NoInsert keeps a typed name out of the list: it is still saved through currentText(), but it
    // is not offered as an item.
    m_document->setInsertPolicy(QComboBox::NoInsert);
    m_document->lineEdit()->setMaxLength(50);
    m_number = new DocNumEdit(this);
    m_number->setObjectName(QStringLiteral("DocNum"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Дата и место рождения:"), m_birth);
    form->addRow(QStringLiteral("Наименование документа:"), m_document);
    form->addRow(QStringLiteral("Серия, номер:"), m_number);
    m_birth->setMinimumWidth(280);

    const DialogButtons buttons =
        makeDialogButtons(this, QStringLiteral("OKBtn"), QStringLiteral("Сохранить"));
    connect(buttons.ok, &QPushButton::clicked, this, &TCLTInfoForm::OKBtnClick);

    auto *main = new QVBoxLayout(this);
    main->addLayout(form);
    main->addLayout(buttons.row);
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    m_document->addItems(ListFile::load(QStringLiteral("Документы.txt")));
}

void TCLTInfoForm::loadDocumentKinds(const QString &path)
{
    // The edit text is saved before clear() and put back afterwards, so replacing the offered
    // names keeps what is in the field.
    const QString kept = m_document->currentText();
    m_document->clear();
    m_document->addItems(ListFile::read(path).lines);
    m_document->setEditText(kept);
}

void TCLTInfoForm::openFor(int ticketId, const QString &passenger)
{
    setWindowTitle(passenger);
    ID = ticketId;
    // Without a database the fields are reset to an empty PassengerDocuments, so nothing from the
    // previous ticket stays on screen.
    setFields(m_db ? Documents::ofTicket(*m_db, ticketId) : PassengerDocuments{});
}

PassengerDocuments TCLTInfoForm::fields() const
{
    return {m_birth->text(), m_document->currentText(), m_number->stored()};
}

void TCLTInfoForm::setFields(const PassengerDocuments &docs)
{
    m_birth->setText(docs.birth);
    m_document->setEditText(docs.document);
    m_number->setStored(docs.number);
}

void TCLTInfoForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_birth->setFocus();
}

void TCLTInfoForm::OKBtnClick()
{
    if (m_db)
        Documents::store(*m_db, ID, fields());
    accept();
}
