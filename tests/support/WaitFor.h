#pragma once
// Waiting on a condition in the window tests. Qt's QTRY_ macros return from
// the test function on a time-out, which GoogleTest records as a pass; this
// says whether the condition came true, for an ASSERT_TRUE.
#include <QCoreApplication>
#include <QTest>

// Runs events until done() holds or limitMs passes; true when it held. The
// limit stands for a hang, not a speed: keep it generous.
template <typename Done>
[[nodiscard]] bool waitFor(Done done, int limitMs = 20000)
{
    return QTest::qWaitFor(done, limitMs);
}

// Delivers the events already posted: the queued results a finished worker
// sent, the queued calls a handler made.
inline void deliverPostedEvents()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}
