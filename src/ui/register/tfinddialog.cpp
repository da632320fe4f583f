/*
 * Builds the modeless find dialog. It does no searching itself: "Найти далее" emits findNext, and
 * the owner reads text() and options(). The button is usable only while the text is not empty.
 * "Отмена" only hides the window, so the text and options are still there at the next opening.
 */
#include "tfinddialog.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TFindDialog::TFindDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FindDialog"));
    setWindowTitle(QStringLiteral("Найти"));
    // Modeless, so the list behind it stays usable between searches.
    setModal(false);

    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("FindEdit"));
    auto *what = new QLabel(QStringLiteral("&Что:"), this);
    // The buddy makes the label's Alt shortcut move focus to the text field.
    what->setBuddy(m_text);
    m_wholeWord = new QCheckBox(QStringLiteral("Только слово &целиком"), this);
    m_wholeWord->setObjectName(QStringLiteral("WholeWordCheck"));
    m_matchCase = new QCheckBox(QStringLiteral("С учетом &регистра"), this);
    m_matchCase->setObjectName(QStringLiteral("MatchCaseCheck"));
    auto *direction = new QGroupBox(QStringLiteral("Направление"), this);
    auto *up = new QRadioButton(QStringLiteral("&Вверх"), direction);
    up->setObjectName(QStringLiteral("UpRadio"));
    m_down = new QRadioButton(QStringLiteral("В&низ"), direction);
    m_down->setObjectName(QStringLiteral("DownRadio"));
    // Both radio buttons share the group box as their parent, which makes them exclusive;
    // searching down is the default.
    m_down->setChecked(true);
    auto *dirRow = new QHBoxLayout(direction);
    dirRow->addWidget(up);
    dirRow->addWidget(m_down);

    m_next = new QPushButton(QStringLiteral("&Найти далее"), this);
    m_next->setObjectName(QStringLiteral("FindNextBtn"));
    m_next->setDefault(true);
    // Disabled until there is text. textChanged also fires when code sets the text, so the button
    // follows the field however it changes.
    m_next->setEnabled(false);
    connect(m_next, &QPushButton::clicked, this, &TFindDialog::findNext);
    connect(m_text, &QLineEdit::textChanged, this,
            [this](const QString &t) { m_next->setEnabled(!t.isEmpty()); });
    auto *cancel = new QPushButton(QStringLiteral("Отмена"), this);
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    cancel->setAutoDefault(false);
    // reject() on a dialog that is not modal just hides it; the object and its fields stay.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *textRow = new QHBoxLayout;
    textRow->addWidget(what);
    textRow->addWidget(m_text, 1);
    auto *options = new QVBoxLayout;
    options->addWidget(m_wholeWord);
    options->addWidget(m_matchCase);
    auto *lower = new QHBoxLayout;
    lower->addLayout(options);
    lower->addWidget(direction);
    auto *left = new QVBoxLayout;
    left->addLayout(textRow);
    left->addLayout(lower);
    auto *right = new QVBoxLayout;
    right->addWidget(m_next);
    right->addWidget(cancel);
    right->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(right);
    // The width is at least 440 and the height comes from the layout, fixed so the layout cannot
    // be squeezed.
    setFixedSize(sizeHint().expandedTo(QSize(440, 0)));
}

QString TFindDialog::text() const { return m_text->text(); }

TableSearch::Options TFindDialog::options() const
{
    // Aggregate order: whole word, match case, then down, and it must follow the member order of
    // TableSearch::Options.
    return {m_wholeWord->isChecked(), m_matchCase->isChecked(), m_down->isChecked()};
}

void TFindDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_text->setFocus();
    // Selecting the old text lets new typing replace it, while Enter repeats the last search.
    m_text->selectAll();
}
