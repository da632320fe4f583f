#pragma once
// Reads back what a receipt printer was sent: the commands Rovanex uses, the text lines
// (CP866 decoded), the raster images and the cut; and a printer on a loopback port that
// captures every byte and answers the status requests the way a configured printer would.

#include "printer/escpos.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QMutex>
#include <QString>
#include <atomic>
#include <thread>

struct EscPosRead
{
    struct Element
    {
        enum Kind { Init, CodeTable, Text, Bold, Align, Feed, Raster, Cut, StatusRequest };
        explicit Element(Kind k) : kind(k) {}
        Kind kind;
        QString text;        // Text
        QByteArray raw;      // Text: the bytes as sent
        int value = 0;       // CodeTable, Bold, Align, Feed, Cut (its mode), StatusRequest (n)
        EscPos::Raster raster;
    };
    QList<Element> elements;
    QString error; // an unknown command or a cut-short one

    QStringList lines() const;
    QList<EscPos::Raster> rasters() const;
    int count(Element::Kind k) const;
};

// Decodes as far as complete commands go.
EscPosRead readEscPos(const QByteArray &bytes);

// The raster as a black-on-white image.
QImage rasterImage(const EscPos::Raster &r);
// The whole receipt as the printer would put it on paper (font A cells of 12 x 24 dots).
QImage renderReceipt(const EscPosRead &read, int widthDots);
// zbarimg's reading of a PNG file; empty when it finds no code.
QString zbarRead(const QString &pngPath);

// A receipt printer on 127.0.0.1: accepts one connection at a time and keeps the bytes.
// With status answers on, it answers DLE EOT 1, 2 and 4 with the bytes given (paper
// turns to "out" after `paperOutAfter` bytes of print data when that is set).
class LoopbackPrinter
{
public:
    explicit LoopbackPrinter(bool answersStatus);
    ~LoopbackPrinter();
    quint16 port() const { return m_port; }
    QByteArray received() const;
    void setPaperOut(bool out) { m_paperOut = out; }
    void setPaperOutAfter(int bytes) { m_paperOutAfter = bytes; }

private:
    void serve();
    int m_listen = -1;
    quint16 m_port = 0;
    bool m_answers;
    std::atomic<bool> m_paperOut{false};
    std::atomic<int> m_paperOutAfter{0};
    std::atomic<bool> m_stop{false};
    mutable QMutex m_mutex;
    QByteArray m_received;
    std::thread m_thread;
};
