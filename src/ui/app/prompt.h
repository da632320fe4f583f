#pragma once
// Message boxes, questions and "open this file" go through here, so a test can
// answer them without a modal loop blocking.

#include <QString>

class QWidget;

class Prompt
{
public:
    virtual ~Prompt() = default;

    // "Ошибка" with the error icon (refusals, engine errors).
    virtual void error(QWidget *parent, const QString &caption, const QString &text) = 0;
    // "Сообщение" with the warning icon (failed checks).
    virtual void warning(QWidget *parent, const QString &caption, const QString &text) = 0;
    virtual void information(QWidget *parent, const QString &caption, const QString &text) = 0;
    // Yes/No with the question icon; true for "Да".
    virtual bool question(QWidget *parent, const QString &caption, const QString &text) = 0;
    // Opens a document with the desktop's registered viewer; false when it could not.
    virtual bool openFile(const QString &path) = 0;
    // An input box (a caption, a prompt, one text field, OK and "Отмена"): the text on
    // OK, the initial text when cancelled.
    virtual QString input(QWidget *parent, const QString &caption, const QString &label,
                          const QString &initial);
    // A plain message: no icon, an OK button, the application's title.
    virtual void message(QWidget *parent, const QString &text);

    static Prompt &instance();
    // Replaces the prompt (tests); nullptr restores the real one.
    static void setInstance(Prompt *prompt);
};

// The real one: QMessageBox and QDesktopServices.
class DialogPrompt : public Prompt
{
public:
    void error(QWidget *parent, const QString &caption, const QString &text) override;
    void warning(QWidget *parent, const QString &caption, const QString &text) override;
    void information(QWidget *parent, const QString &caption, const QString &text) override;
    bool question(QWidget *parent, const QString &caption, const QString &text) override;
    bool openFile(const QString &path) override;
};
