#pragma once
// For window tests: acts on the next modal window of a class as soon as it is shown,
// from inside that window's own event loop. `act` must close the window.

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

inline void whenModal(const char *className, std::function<void(QWidget *)> act)
{
    auto *timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, className, act] {
        QWidget *w = QApplication::activeModalWidget();
        if (w && w->inherits(className)) {
            timer->stop();
            timer->deleteLater();
            act(w);
        }
    });
    timer->start();
}
