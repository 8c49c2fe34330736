#pragma once
// Model files written in code and a receiver that answers the workers'
// questions the way the main window does: on the GUI thread, through a
// blocking connection, storing the pressed button in "messageRet".
#include "SceneFixtures.h"

#include <QFile>
#include <QMessageBox>
#include <QSignalSpy>
#include <QStringList>
#include <QTextStream>
#include <deque>

namespace scenetest {

// An ASCII STL file of a triangle soup.
inline QString writeSoupStl(const QString &path, const std::vector<V> &soup)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return QString();
    QTextStream out(&file);
    out << "solid box\n";
    for (std::size_t i = 0; i + 2 < soup.size(); i += 3) {
        out << "facet normal 0 0 0\nouter loop\n";
        for (std::size_t k = i; k < i + 3; ++k)
            out << "vertex " << soup[k].x << " " << soup[k].y << " " << soup[k].z << "\n";
        out << "endloop\nendfacet\n";
    }
    out << "endsolid box\n";
    return path;
}

// An ASCII STL box from lo to hi.
inline QString writeBoxStl(const QString &path, const V &lo, const V &hi)
{
    return writeSoupStl(path, modeltest::boxSoup(lo, hi));
}

inline QString writeText(const QString &path, const char *text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return QString();
    file.write(text);
    return path;
}

// Starts the worker and waits for its result signal; returns the signal's
// arguments (none when it never came). The worker must leave the scene idle.
template <typename Worker, typename Signal>
QList<QVariant> runUntil(Worker &worker, Signal result)
{
    QSignalSpy spy(&worker, result);
    worker.start();
    if (!spy.wait(20000))
        return {};
    worker.wait();
    EXPECT_FALSE(ModelManager::GetInstance()->busy);
    return spy.takeFirst();
}

// Answers the questions of one worker in turn; -1 in the list (or an empty
// list) means the slot returns without storing an answer.
class Answerer : public QObject
{
public:
    template <typename Worker>
    Answerer(Worker *worker, std::deque<int> answers) : pending(std::move(answers))
    {
        QObject::connect(
            worker, &Worker::triggerMessageBox, this,
            [this, worker](QString msg, QString, QMessageBox::StandardButtons) {
                asked << msg;
                if (pending.empty())
                    return;
                const int answer = pending.front();
                pending.pop_front();
                if (answer != -1)
                    worker->setProperty("messageRet", answer);
            },
            Qt::BlockingQueuedConnection);
    }

    QStringList asked;

private:
    std::deque<int> pending;
};

} // namespace scenetest
