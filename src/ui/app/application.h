#pragma once
// The application object: Russian interface whatever the machine's locale, and the
// general error handler that shows an engine error and ends the command where it failed.

#include <QApplication>

class RovanexApplication : public QApplication
{
    Q_OBJECT
public:
    RovanexApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;
};

// Russian locale for numbers and dates, and Qt's own texts in Russian.
void installRussianInterface(QCoreApplication &app);
