#pragma once
// The application object: hands the platform's file-open requests to the main
// window once it exists. The per-process temporary folder is removed by main
// after the window and its jobs have ended, not here, so no worker still
// writes into it.
#include <QApplication>
#include <QPointer>

class Application : public QApplication
{
    Q_OBJECT
public:
    Application(int &argc, char **argv);

    void setFileOpenReceiver(QObject *receiver) { fileOpenReceiver = receiver; }

    // A file-open request: an empty path is left to the base class (false);
    // any other is consumed (true) and, when there is a receiver, posted to
    // it as a CustomFileOpenEvent.
    static bool routeFileOpen(const QString &path, QObject *receiver);

protected:
    bool event(QEvent *event) override;

private:
    QPointer<QObject> fileOpenReceiver;
};
