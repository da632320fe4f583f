/*
 * A dialog for choosing the database file. Each time it is shown, the path field is refilled from
 * the stored setting and Apply is disabled. Editing the field, browsing or choosing the default
 * path enables Apply again. Apply hands the path to DatabaseLocation::apply() with the run's
 * database and the program folder. An empty result closes the dialog; any other result is shown as
 * an error and the dialog stays open. setup() has to be called before the dialog is shown or
 * applied, because both use the program folder and Apply uses the database.
 */
#include "tdatabasepathform.h"

#include "app/databaselocation.h"
#include "prompt.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

TDataBasePathForm::TDataBasePathForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TDataBasePathForm"));
    setWindowTitle(QStringLiteral("Расположение базы данных"));

    auto *label = new QLabel(QStringLiteral("Путь к базе данных:"), this);
    m_path = new QLineEdit(this);
    m_path->setObjectName(QStringLiteral("PathEdit"));
    label->setBuddy(m_path);
    auto *browse = new QPushButton(QStringLiteral("Обзор"), this);
    browse->setObjectName(QStringLiteral("BrowseBtn"));
    // Only Apply is a default button, so pressing Enter in the path field applies and does not
    // browse or close.
    browse->setAutoDefault(false);
    connect(browse, &QPushButton::clicked, this, &TDataBasePathForm::BrowseBtnClick);
    auto *byDefault = new QPushButton(QStringLiteral("По умолчанию"), this);
    byDefault->setObjectName(QStringLiteral("DefaultBtn"));
    byDefault->setAutoDefault(false);
    connect(byDefault, &QPushButton::clicked, this, &TDataBasePathForm::DefaultBtnClick);
    m_apply = new QPushButton(QStringLiteral("Применить"), this);
    m_apply->setObjectName(QStringLiteral("ApplyBtn"));
    m_apply->setDefault(true);
    QFont bold = m_apply->font();
    bold.setBold(true);
    m_apply->setFont(bold);
    connect(m_apply, &QPushButton::clicked, this, &TDataBasePathForm::ApplyBtnClick);
    auto *close = new QPushButton(QStringLiteral("Закрыть"), this);
    close->setObjectName(QStringLiteral("CloseBtn"));
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_path, &QLineEdit::textChanged, this, [this] { m_apply->setEnabled(true); });

    auto *pathRow = new QHBoxLayout;
    pathRow->addWidget(m_path, 1);
    pathRow->addWidget(browse);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(byDefault);
    buttons->addStretch();
    buttons->addWidget(m_apply);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addLayout(pathRow);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    resize(520, sizeHint().height());
    setFixedHeight(sizeHint().height());
}

void TDataBasePathForm::setup(Database *db, const QString &programDir)
{
    m_db = db;
    m_programDir = programDir;
}

void TDataBasePathForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Refilling on every show drops any edit left unapplied the last time.
    m_path->setText(DatabaseLocation::initialPath(m_programDir));
    // setText() above emits textChanged, which enables Apply, so Apply has to be disabled after
    // it.
    m_apply->setEnabled(false);
    m_path->setFocus();
}

void TDataBasePathForm::BrowseBtnClick()
{
    const QFileInfo current(m_path->text());
    const QString chosen = Prompt::instance().chooseFile(
        this, QStringLiteral("Укажите файл базы данных..."),
        QStringLiteral("База данных Rovanex (*.db)"),
        current.absoluteDir().exists() ? current.absolutePath() : m_programDir);
    // An empty result means the file dialog was cancelled, and the field is left as it was.
    if (!chosen.isEmpty())
        m_path->setText(chosen);
}

void TDataBasePathForm::DefaultBtnClick()
{
    m_path->setText(DatabaseLocation::defaultPath(m_programDir));
}

void TDataBasePathForm::ApplyBtnClick()
{
    // Apply does nothing until the path has been edited since the dialog was shown.
    if (!m_apply->isEnabled())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The guard restores the cursor if apply() throws; on a normal return it is dismissed and the
    // cursor is restored by hand.
    auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    const QString message = DatabaseLocation::apply(*m_db, m_programDir, m_path->text());
    restore.dismiss();
    // The cursor is restored before the error box appears, so the box is not shown with a busy
    // cursor.
    QApplication::restoreOverrideCursor();
    // An empty message means success, and accept() closes the dialog.
    if (!message.isEmpty()) {
        Prompt::instance().error(this, QStringLiteral("Ошибка"), message);
        return;
    }
    accept();
}
