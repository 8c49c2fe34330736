#pragma once
// Answers the modal windows (message boxes, input dialogs) a test opens,
// with real events where there is a widget to press.
#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

// While it lives, answers every modal window (other than the widget under
// test) that comes up: polls the event loop and hands each one to answer.
class ModalAnswerer
{
public:
    explicit ModalAnswerer(std::function<void(QWidget *)> answer, QWidget *except = nullptr)
        : m_answer(std::move(answer)), m_except(except)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start(10);
    }
    int answered() const { return m_answered; }

private:
    void poll()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || modal == m_except || !modal->isVisible())
            return;
        ++m_answered;
        m_answer(modal);
    }

    std::function<void(QWidget *)> m_answer;
    QWidget *m_except;
    QTimer m_timer;
    int m_answered = 0;
};

// Presses a message box's button.
inline void pressMessageButton(QWidget *modal, QMessageBox::StandardButton which)
{
    auto *box = qobject_cast<QMessageBox *>(modal);
    if (box && box->button(which))
        QTest::mouseClick(box->button(which), Qt::LeftButton);
}

// Types text into an input dialog and presses OK (or Cancel).
inline void typeIntoInput(QWidget *modal, const QString &text, bool ok = true)
{
    auto *input = qobject_cast<QInputDialog *>(modal);
    if (!input)
        return;
    QLineEdit *edit = input->findChild<QLineEdit *>();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
    if (ok)
        QTest::keyClick(edit, Qt::Key_Return);
    else
        QTest::keyClick(edit, Qt::Key_Escape);
}

// Records the text of a message box and presses one of its buttons.
inline std::function<void(QWidget *)> recordAndPress(QString *text, QMessageBox::StandardButton which)
{
    return [text, which](QWidget *modal) {
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            *text = box->text();
            pressMessageButton(box, which);
        }
    };
}
