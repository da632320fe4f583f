#pragma once
// The find dialog of the trip list: a text, "whole word" (the whole cell), "match case"
// and the direction. It stays open beside the list; each "Найти далее" asks for the
// next hit.

#include "register/tablesearch.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TFindDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TFindDialog(QWidget *parent = nullptr);

    QString text() const;
    TableSearch::Options options() const;

    QLineEdit *textEdit() const { return m_text; }

Q_SIGNALS:
    void findNext();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLineEdit *m_text;
    QCheckBox *m_wholeWord;
    QCheckBox *m_matchCase;
    QRadioButton *m_down;
    QPushButton *m_next;
};
