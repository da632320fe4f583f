#pragma once
// A prompt for window tests: records every message and question, answers "Нет" (or
// the queued answers), types the queued input texts (cancels when none is queued) and
// opens nothing, so no modal box ever blocks a test.

#include "app/prompt.h"

#include <QList>
#include <QString>
#include <QStringList>

struct RecordingPrompt : Prompt
{
    struct Message
    {
        QString kind, caption, text;
    };
    QList<Message> messages;
    QList<bool> answers;   // the next questions' answers; "Нет" when empty
    QStringList inputs;    // the next input boxes' texts; cancelled when empty

    void error(QWidget *, const QString &caption, const QString &text) override
    {
        messages.append({QStringLiteral("error"), caption, text});
    }
    void warning(QWidget *, const QString &caption, const QString &text) override
    {
        messages.append({QStringLiteral("warning"), caption, text});
    }
    void information(QWidget *, const QString &caption, const QString &text) override
    {
        messages.append({QStringLiteral("information"), caption, text});
    }
    bool question(QWidget *, const QString &caption, const QString &text) override
    {
        messages.append({QStringLiteral("question"), caption, text});
        return answers.isEmpty() ? false : answers.takeFirst();
    }
    QString input(QWidget *, const QString &caption, const QString &label,
                  const QString &initial) override
    {
        messages.append({QStringLiteral("input"), caption, label});
        return inputs.isEmpty() ? initial : inputs.takeFirst();
    }
    void message(QWidget *, const QString &text) override
    {
        messages.append({QStringLiteral("message"), QString(), text});
    }
    bool openFile(const QString &) override { return false; }
};
