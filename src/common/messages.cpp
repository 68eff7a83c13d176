/*
 * Implements the two message sinks that are not windows. ConsoleMessages turns every box into one
 * printed line on standard output and answers each question with its fixed answer.
 * RecordingMessages appends every message to a list, answers questions from scripted queues, and
 * counts the questions it had to answer by default. showFailure sends any exception through
 * explainFailure to the error box of whichever sink it is given.
 */
#include "messages.h"

#include "failures.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

void showFailure(Messages &messages, const std::exception &error)
{
    messages.showError(explainFailure(error).text(), applicationTitle());
}

QString ConsoleMessages::line(const QString &caption, const QString &text)
{
    // Example: caption "Błąd!" and text "A\rB" give "Błąd!: A\nB", because the "\r" used as a line
    // break inside boxes becomes a real line break.
    QString t = text;
    t.replace(u'\r', u'\n');
    return caption + QStringLiteral(": ") + t;
}

static void printLine(const QString &s)
{
    QTextStream out(stdout);
    // Qt::endl flushes the stream, so each message reaches stdout before any later output.
    out << s << Qt::endl;
}

void ConsoleMessages::showWarning(const QString &text, const QString &caption)
{
    printLine(line(caption, text));
}

void ConsoleMessages::showError(const QString &text, const QString &caption)
{
    printLine(line(caption, text));
}

void ConsoleMessages::showInformation(const QString &text, const QString &caption)
{
    printLine(line(caption, text));
}

bool ConsoleMessages::askYesNo(const QString &text, const QString &caption)
{
    // "Tak" or "Nie" follows the question, so the printed log shows which answer was taken.
    printLine(line(caption, text) + (m_answer ? QStringLiteral(" Tak") : QStringLiteral(" Nie")));
    return m_answer;
}

Messages::Answer ConsoleMessages::askYesNoCancel(const QString &text, const QString &caption)
{
    return askYesNo(text, caption) ? Answer::Yes : Answer::No;
}

void RecordingMessages::showWarning(const QString &text, const QString &caption)
{
    m_entries.append({Kind::Warning, caption, text});
}

void RecordingMessages::showError(const QString &text, const QString &caption)
{
    m_entries.append({Kind::Error, caption, text});
}

void RecordingMessages::showInformation(const QString &text, const QString &caption)
{
    m_entries.append({Kind::Information, caption, text});
}

bool RecordingMessages::askYesNo(const QString &text, const QString &caption)
{
    // The question is recorded before its answer is taken, so an unscripted question still appears
    // in entries().
    m_entries.append({Kind::Question, caption, text});
    if (m_answers.isEmpty()) {
        ++m_unanswered;
        return false;
    }
    return m_answers.takeFirst();
}

Messages::Answer RecordingMessages::askYesNoCancel(const QString &text, const QString &caption)
{
    m_entries.append({Kind::Question, caption, text});
    // Choices come from their own queue, separate from askYesNo's answers, so a test scripts each
    // kind of question apart.
    if (m_choices.isEmpty()) {
        ++m_unanswered;
        return Answer::Cancel;
    }
    return m_choices.takeFirst();
}

QStringList RecordingMessages::texts() const
{
    QStringList out;
    for (const Entry &e : m_entries)
        out << e.text;
    return out;
}
