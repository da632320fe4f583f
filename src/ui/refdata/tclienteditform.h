#pragma once
// The VIP client editor: name, phone, birth data, document kind (from Документы.txt or
// typed), the masked document number and a free note.

#include "refdata/clients.h"
#include "refeditform.h"

class DocNumEdit;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;

class TClientEditForm : public RefEditForm
{
    Q_OBJECT
public:
    // Reads the document kinds once, here.
    explicit TClientEditForm(QWidget *parent = nullptr);

    // Create mode: every field empty, the document number its empty mask.
    void setClient(const Clients::Client &client);

    void OKBtnClick() override;

protected:
    QWidget *firstField() const override;

private:
    Clients::Client m_client;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_phone = nullptr;
    QLineEdit *m_birth = nullptr;
    QComboBox *m_doc = nullptr;
    DocNumEdit *m_docNum = nullptr;
    QPlainTextEdit *m_memo = nullptr;
};
