#pragma once
// A prompt for window tests: records every message and question, answers "Нет" and
// opens nothing, so no modal box ever blocks a test.

#include "app/prompt.h"

#include <QList>
#include <QString>

struct RecordingPrompt : Prompt
{
    struct Message
    {
        QString kind, caption, text;
    };
    QList<Message> messages;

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
        return false;
    }
    bool openFile(const QString &) override { return false; }
};
