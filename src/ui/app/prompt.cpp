/*
 * Every message box, question, input box and file opening goes through a Prompt object.
 * Prompt::instance() returns the object a test installed with setInstance(), or else one static
 * DialogPrompt. The error, warning, information and question methods all build one plain-text
 * QMessageBox through the local show() helper. input() and message() are implemented in the base
 * class, so a replacement prompt inherits them unless it overrides them.
 */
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
    // A replacement stays in use until setInstance(nullptr), and the caller keeps ownership of it.
    return g_prompt ? *g_prompt : real;
}

void Prompt::setInstance(Prompt *prompt) { g_prompt = prompt; }

namespace {

// Messages quote names, paths and engine texts: shown as written, never as markup.
int show(QWidget *parent, QMessageBox::Icon icon, const QString &caption, const QString &text,
         QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton)
{
    QMessageBox box(icon, caption, text, buttons, parent);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(defaultButton);
    // exec() returns the clicked StandardButton, which question() compares with Yes.
    return box.exec();
}

} // namespace

void DialogPrompt::error(QWidget *parent, const QString &caption, const QString &text)
{
    show(parent, QMessageBox::Critical, caption, text, QMessageBox::Ok, QMessageBox::Ok);
}

void DialogPrompt::warning(QWidget *parent, const QString &caption, const QString &text)
{
    show(parent, QMessageBox::Warning, caption, text, QMessageBox::Ok, QMessageBox::Ok);
}

void DialogPrompt::information(QWidget *parent, const QString &caption, const QString &text)
{
    show(parent, QMessageBox::Information, caption, text, QMessageBox::Ok, QMessageBox::Ok);
}

bool DialogPrompt::question(QWidget *parent, const QString &caption, const QString &text)
{
    // No is the default button, so pressing Enter answers No.
    return show(parent, QMessageBox::Question, caption, text,
                QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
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
    // A cancelled box returns the initial text, so a caller cannot tell cancelling from accepting
    // the text unchanged.
    return box.exec() == QDialog::Accepted ? box.textValue() : initial;
}

void Prompt::message(QWidget *parent, const QString &text)
{
    // No display name is set, so Qt falls back to the application name for the caption.
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), text,
                    QMessageBox::Ok, parent);
    box.exec();
}
