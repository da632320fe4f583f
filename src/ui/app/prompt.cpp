#include "prompt.h"

#include <QApplication>
#include <QDesktopServices>
#include <QInputDialog>
#include <QMessageBox>
#include <QUrl>

namespace {

Prompt *g_prompt = nullptr;

} // namespace

Prompt &Prompt::instance()
{
    static DialogPrompt real;
    return g_prompt ? *g_prompt : real;
}

void Prompt::setInstance(Prompt *prompt) { g_prompt = prompt; }

void DialogPrompt::error(QWidget *parent, const QString &caption, const QString &text)
{
    QMessageBox::critical(parent, caption, text);
}

void DialogPrompt::warning(QWidget *parent, const QString &caption, const QString &text)
{
    QMessageBox::warning(parent, caption, text);
}

void DialogPrompt::information(QWidget *parent, const QString &caption, const QString &text)
{
    QMessageBox::information(parent, caption, text);
}

bool DialogPrompt::question(QWidget *parent, const QString &caption, const QString &text)
{
    return QMessageBox::question(parent, caption, text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No)
           == QMessageBox::Yes;
}

bool DialogPrompt::openFile(const QString &path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

QString Prompt::input(QWidget *parent, const QString &caption, const QString &label,
                      const QString &initial)
{
    QInputDialog box(parent);
    box.setWindowTitle(caption);
    box.setLabelText(label);
    box.setTextValue(initial);
    box.setOkButtonText(QStringLiteral("OK"));
    box.setCancelButtonText(QStringLiteral("Отмена"));
    return box.exec() == QDialog::Accepted ? box.textValue() : initial;
}

void Prompt::message(QWidget *parent, const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), text,
                    QMessageBox::Ok, parent);
    box.exec();
}
