/*
 * Checks how the slicing thread talks to the GUI thread. A question is emitted over a blocking
 * queued connection, the receiving slot stores its answer in the sender's "messageRet" property,
 * and the asker reads it once the slot has returned. A plain message is merely queued and its
 * sender goes on. The tests run on the GUI thread, so they must process events while another
 * thread asks, or the question would never be answered.
 */
#include "slice/ModelSliceThread.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace model_slice_thread_test {

namespace {

// Plays the main window: answers every question with its default button and
// records the messages, on the thread it lives in (the GUI thread).
class ThreadNotingWindow : public QObject
{
public:
    Qt::HANDLE answeredOn = nullptr;
    QString lastText;
    int messages = 0;

    void onUIMessageBox(QString text, QString, QMessageBox::StandardButtons buttons)
    {
        ++messages;
        lastText = text;
        // sender() is valid only while a signal is being delivered to this object. The mask stores
        // Ok if it was offered and 0 otherwise.
        sender()->setProperty("messageRet", static_cast<int>(buttons & QMessageBox::Ok));
    }
    void onUIMessageBoxWithDefaultButton(QString text, QString, QMessageBox::StandardButtons,
                                         QMessageBox::StandardButton defaultButton)
    {
        answeredOn = QThread::currentThreadId();
        lastText = text;
        sender()->setProperty("messageRet", static_cast<int>(defaultButton));
    }
};

} // namespace

TEST(ModelSliceThread, BlockingQuestionIsAnsweredOnTheReceiversThread)
{
    ModelSliceThread worker;
    ThreadNotingWindow window;
    // A blocking queued connection deadlocks when sender and receiver share a thread, which is why
    // the question is asked from a std::thread below.
    QObject::connect(&worker, &ModelSliceThread::triggerMessageBoxBlock, &window,
                     &ThreadNotingWindow::onUIMessageBoxWithDefaultButton, Qt::BlockingQueuedConnection);

    struct Case
    {
        QMessageBox::StandardButton defaultButton;
    };
    // Both defaults are tried so that a fixed answer cannot pass.
    const Case cases[] = {{QMessageBox::No}, {QMessageBox::Yes}};
    for (const Case &c : cases) {
        // -2 is neither a button nor the -1 that stands for no answer, so an answer never stored
        // would show up.
        std::atomic<int> answer{-2};
        std::atomic<bool> done{false};
        std::thread asker([&] {
            answer = worker.callMessageBoxBlock("\"a.stl\" is not on platform", QString(),
                                                QMessageBox::Yes | QMessageBox::No, c.defaultButton);
            done = true;
        });
        ASSERT_TRUE(QTest::qWaitFor([&] { return done.load(); }, 10000));
        asker.join();
        EXPECT_EQ(answer.load(), static_cast<int>(c.defaultButton));
        EXPECT_EQ(worker.property("messageRet").toInt(), static_cast<int>(c.defaultButton));
        EXPECT_EQ(window.answeredOn, QThread::currentThreadId());
    }
    EXPECT_EQ(window.lastText, QString("\"a.stl\" is not on platform"));
}

TEST(ModelSliceThread, QuestionNobodyAnswersReadsMinusOne)
{
    ModelSliceThread worker;
    worker.setProperty("messageRet", static_cast<int>(QMessageBox::Yes));
    // No receiver: the old Yes must not be taken as the answer.
    EXPECT_EQ(worker.callMessageBoxBlock("q", QString(), QMessageBox::Yes | QMessageBox::No, QMessageBox::No), -1);
}

TEST(ModelSliceThread, MessageIsQueuedAndTheWorkerGoesOn)
{
    ModelSliceThread worker;
    ThreadNotingWindow window;
    QObject::connect(&worker, &ModelSliceThread::triggerMessageBox, &window, &ThreadNotingWindow::onUIMessageBox,
                     Qt::QueuedConnection);
    QSignalSpy results(&worker, &ModelSliceThread::sliceResult);
    std::thread teller([&] {
        worker.callMessageBox("Cannot write print file: Access is denied.", "Make sure", QMessageBox::Ok);
        emit worker.sliceResult(true, 133, 0.0);
    });
    teller.join(); // returned without anyone showing the box
    // The message is still in the event queue, as nothing has processed events on this thread
    // since it was posted.
    EXPECT_EQ(window.messages, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.messages == 1; }, 10000));
    EXPECT_EQ(window.lastText, QString("Cannot write print file: Access is denied."));
    EXPECT_EQ(worker.messageRet(), static_cast<int>(QMessageBox::Ok));
    ASSERT_EQ(results.count(), 1);
    EXPECT_EQ(results.at(0).at(1).value<int64_t>(), 133);
}

} // namespace model_slice_thread_test
