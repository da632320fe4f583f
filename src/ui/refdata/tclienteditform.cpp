/*
 * Builds the VIP client editor and moves a Clients::Client between its fields and the database.
 * setClient fills every field from one record and keeps that record, so values with no field, such
 * as the id, are carried through. OK copies the fields over the kept record, saves through
 * Clients::save and closes only when no refusal text comes back.
 */
#include "tclienteditform.h"

#include "common/listfile.h"
#include "widgets/docnumedit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

TClientEditForm::TClientEditForm(QWidget *parent)
    : RefEditForm(parent, QStringLiteral("TClientEditForm"))
{
    // Each plain line field has the same client text length limit.
    auto line = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaxLength(Clients::TextLength);
        return e;
    };
    m_name = line("ClientName");
    m_phone = line("ClientPhone");
    m_birth = line("DR");
    m_doc = new QComboBox(this);
    m_doc->setObjectName(QStringLiteral("DOC"));
    m_doc->setEditable(true);
    // A typed kind stays as text and is not added to the list read from the file.
    m_doc->setInsertPolicy(QComboBox::NoInsert);
    m_doc->lineEdit()->setMaxLength(Clients::TextLength);
    // The file is read once per editor, when the editor is built.
    m_doc->addItems(ListFile::load(QStringLiteral("Документы.txt")));
    m_doc->setMinimumWidth(260);
    m_docNum = new DocNumEdit(this);
    m_docNum->setObjectName(QStringLiteral("DocNum"));
    m_docNum->setMinimumWidth(150);
    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName(QStringLiteral("ClientMemo"));
    m_memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves the focus out of the note instead of inserting a tab character.
    m_memo->setTabChangesFocus(true);
    m_memo->setFixedHeight(90);

    auto *root = new QVBoxLayout(this);
    root->addWidget(requiredLabel(QStringLiteral("ФИО:"), this));
    root->addWidget(m_name);
    root->addWidget(new QLabel(QStringLiteral("Телефон:"), this));
    root->addWidget(m_phone);
    root->addWidget(new QLabel(QStringLiteral("Дата и место рождения:"), this));
    root->addWidget(m_birth);
    auto *doc = new QGridLayout;
    doc->addWidget(new QLabel(QStringLiteral("Наименование документа:"), this), 0, 0);
    doc->addWidget(new QLabel(QStringLiteral("Серия, номер:"), this), 0, 1);
    doc->addWidget(m_doc, 1, 0);
    doc->addWidget(m_docNum, 1, 1);
    doc->setColumnStretch(0, 1);
    root->addLayout(doc);
    root->addWidget(new QLabel(QStringLiteral("Дополнительная информация:"), this));
    root->addWidget(m_memo);
    m_name->setMinimumWidth(430);
    finishLayout(root);
}

void TClientEditForm::setClient(const Clients::Client &client)
{
    m_client = client;
    m_name->setText(client.name);
    m_phone->setText(client.phone);
    m_birth->setText(client.birth);
    // Clearing the selection first stops a kind picked for the previous client from staying
    // selected, and lets a kind that is not in the list show as typed.
    m_doc->setCurrentIndex(-1);
    m_doc->setEditText(client.docKind);
    m_docNum->setStored(client.docNum);
    m_memo->setPlainText(client.memo);
}

QWidget *TClientEditForm::firstField() const { return m_name; }

void TClientEditForm::OKBtnClick()
{
    Clients::Client c = m_client;
    // Create mode always sends id 0, whatever the kept record held.
    if (mode() == Create)
        c.id = 0;
    c.name = m_name->text();
    c.phone = m_phone->text();
    c.birth = m_birth->text();
    // For an editable combo box this is the edit text, whether it was picked or typed.
    c.docKind = m_doc->currentText();
    c.docNum = m_docNum->stored();
    c.memo = m_memo->toPlainText();
    const QString refusal = Clients::save(*m_db, c);
    // A non-empty result is the refusal, and the entered values stay so they can be corrected.
    if (!refusal.isEmpty()) {
        refuse(refusal);
        return;
    }
    m_client = c;
    accept();
}
