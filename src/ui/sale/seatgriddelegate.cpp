/*
 * Item delegate for the seat grid that picks an editor by column, fills it from the model once and
 * writes normalized text back. track records every editor made in createEditor, along with its
 * 1-based row, and clears the filled flag. setEditorData checks that flag, so later refreshes of
 * the same row leave typed input alone. editingRow lets other code ask which row is being edited.
 */
#include "seatgriddelegate.h"

#include "seatgridmodel.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QRegularExpressionValidator>

using namespace Sale;

SeatGridDelegate::SeatGridDelegate(SeatGridModel *model, QObject *parent)
    : QStyledItemDelegate(parent), m_model(model)
{
}

int SeatGridDelegate::editingRow() const
{
    // The QPointer clears itself when the editor is destroyed, and a hidden editor counts as
    // closed, so either case gives 0.
    return m_editor && m_editor->isVisible() ? m_editorRow : 0;
}

QWidget *SeatGridDelegate::track(QWidget *editor, const QModelIndex &index) const
{
    m_editor = editor;
    // The row is stored 1-based to match the grid's numbering, so model row 0 is recorded as 1.
    m_editorRow = index.row() + 1;
    m_editorFilled = false;
    return editor;
}

QWidget *SeatGridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                        const QModelIndex &index) const
{
    return track(makeEditor(parent, option, index), index);
}

QWidget *SeatGridDelegate::makeEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                      const QModelIndex &index) const
{
    switch (index.column()) {
    case ColSalePoint: {
        auto *box = new QComboBox(parent);
        box->setObjectName(QStringLiteral("SalePointEditor"));
        box->addItems(m_model->grid().salePoints);
        return box;
    }
    case ColStop: {
        auto *box = new QComboBox(parent);
        box->setObjectName(QStringLiteral("StopEditor"));
        // A stop missing from the list can still be typed.
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        box->addItems(m_model->grid().stops);
        return box;
    }
    case ColPrice:
    case ColBaggagePrice: {
        auto *edit = new QLineEdit(parent);
        edit->setObjectName(QStringLiteral("PriceEditor"));
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        edit->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("[0-9]{0,9}([.,][0-9]{0,2})?")), edit));
        return edit;
    }
    case ColSaleDate: {
        auto *edit = new QDateEdit(parent);
        edit->setObjectName(QStringLiteral("SaleDateEditor"));
        edit->setDisplayFormat(QString::fromUtf16(kDateFormat));
        edit->setCalendarPopup(true);
        return edit;
    }
    default:
        return QStyledItemDelegate::createEditor(parent, option, index);
    }
}

void SeatGridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    // Filled once, when it opens: from then on the editor holds what the cashier types,
    // and a change of the row (another workstation's sale, say) does not overwrite it.
    if (editor == m_editor) {
        if (m_editorFilled)
            return;
        m_editorFilled = true;
    }
    fillEditor(editor, index);
}

void SeatGridDelegate::fillEditor(QWidget *editor, const QModelIndex &index) const
{
    const QString text = index.data(Qt::EditRole).toString();
    if (auto *box = qobject_cast<QComboBox *>(editor)) {
        // An editable stop box shows the text as stored even when it is not in the list. A fixed
        // sale point box with an unknown value shows no selection rather than its first item.
        const int i = box->findText(text);
        if (box->isEditable())
            box->setEditText(text);
        if (i >= 0)
            box->setCurrentIndex(i);
        else if (!box->isEditable())
            box->setCurrentIndex(-1);
        return;
    }
    if (auto *date = qobject_cast<QDateEdit *>(editor)) {
        const QDate d = QDate::fromString(text, QString::fromUtf16(kDateFormat));
        // A blank or unreadable date opens the picker at today.
        date->setDate(d.isValid() ? d : QDate::currentDate());
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void SeatGridDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                    const QModelIndex &index) const
{
    if (auto *box = qobject_cast<QComboBox *>(editor)) {
        // For the editable stop box this is the typed text, so a stop missing from the list is
        // stored as typed.
        model->setData(index, box->currentText(), Qt::EditRole);
        return;
    }
    if (auto *date = qobject_cast<QDateEdit *>(editor)) {
        model->setData(index, date->date().toString(QString::fromUtf16(kDateFormat)), Qt::EditRole);
        return;
    }
    if (auto *edit = qobject_cast<QLineEdit *>(editor);
        edit && (index.column() == ColPrice || index.column() == ColBaggagePrice)) {
        const QString t = edit->text().trimmed();
        // A typed price is shown the way loaded prices are: two decimals.
        model->setData(index, t.isEmpty() ? QString() : formatPrice(parsePrice(t)), Qt::EditRole);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}
