#pragma once
// The byte stream of an ESC/POS receipt printer, the command set of the thermal printers
// at Russian ticket counters: text in the printer's Cyrillic code page (CP866, selected
// with ESC t), bold and centring, a QR code sent as a raster image (GS v 0) so that it
// prints on printers without a QR command of their own, and the cut.

#include <QByteArray>
#include <QString>

namespace EscPos {

// The paper: 58 mm rolls print 384 dots, 32 characters of font A; 80 mm rolls 576 dots,
// 48 characters.
struct Paper
{
    int widthMm = 58;
    int dots() const { return widthMm >= 80 ? 576 : 384; }
    int columns() const { return widthMm >= 80 ? 48 : 32; }
};

// The ESC t number of CP866 on the common printers (Epson's "PC866 Cyrillic #2").
inline constexpr int kCp866Table = 17;

class Writer
{
public:
    explicit Writer(Paper paper = {}, int codeTable = kCp866Table);

    // ESC @ and the code page; every receipt starts with it.
    void initialize();
    // One line of text in CP866, ended by LF.
    void line(const QString &text);
    void bold(bool on);
    enum Align { Left = 0, Center = 1, Right = 2 };
    void align(Align a);
    void feed(int lines);
    // The text as a QR code raster image, centred; false when it cannot be encoded.
    bool qr(const QString &text, int moduleDots = 0);
    // Feeds the paper past the cutter and cuts it (partial cut, GS V 66).
    void cut();

    const QByteArray &bytes() const { return m_out; }
    const Paper &paper() const { return m_paper; }

private:
    Paper m_paper;
    int m_codeTable;
    QByteArray m_out;
};

// A raster image for GS v 0: rows of widthBytes bytes, the most significant bit leftmost,
// a set bit printed black.
struct Raster
{
    int widthBytes = 0;
    int height = 0;
    QByteArray bits;
    bool dot(int x, int y) const
    {
        return (uchar(bits.at(y * widthBytes + x / 8)) >> (7 - x % 8)) & 1;
    }
};
// The QR code of a text with a quiet zone of four modules, each module moduleDots square;
// an empty raster when libqrencode cannot encode it.
Raster qrRaster(const QString &text, int moduleDots);

// DLE EOT n, the real-time status request; n = 1 printer, 2 offline cause, 3 error cause,
// 4 paper roll sensor.
QByteArray statusRequest(int n);

} // namespace EscPos
