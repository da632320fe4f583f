/*
 * Turns a password into a stored text of four $-separated fields (method, iteration count, base64
 * salt, base64 key) and checks a typed password against such a text. hash() and verify() both go
 * through derive(), which case-folds and UTF-8-encodes the password before PBKDF2, so the two
 * sides always agree on the input. verify() and isHash() share parse(), which accepts only a
 * well-formed text. spendVerifyTime() runs one derivation with the current iteration count and
 * throws the result away.
 */
#include "password.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

namespace {

// Used for new hashes only; verify() derives with the count stored in the text, so older texts
// with another count still check.
constexpr int kIterations = 100000;
constexpr int kKeyLength = 32;
const QString kMethod = QStringLiteral("pbkdf2-sha256");

QByteArray derive(const QString &password, const QByteArray &salt, int iterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256,
                                              password.toCaseFolded().toUtf8(), salt, iterations,
                                              kKeyLength);
}

struct Parsed
{
    int iterations = 0;
    QByteArray salt, key;
};

bool parse(const QString &stored, Parsed *p)
{
    const QStringList parts = stored.split(u'$');
    if (parts.size() != 4 || parts.at(0) != kMethod)
        return false;
    bool ok = false;
    p->iterations = parts.at(1).toInt(&ok);
    // The count must lie between 1 and ten million, so a stored text cannot ask for zero rounds or
    // an unlimited number of them.
    if (!ok || p->iterations < 1 || p->iterations > 10'000'000)
        return false;
    p->salt = QByteArray::fromBase64(parts.at(2).toLatin1());
    p->key = QByteArray::fromBase64(parts.at(3).toLatin1());
    // An empty salt or a key of any length other than 32 bytes makes the text not a hash; this
    // also lets verify() read 32 key bytes without a bounds check.
    return !p->salt.isEmpty() && p->key.size() == kKeyLength;
}

} // namespace

namespace Password {

QString hash(const QString &password)
{
    QByteArray salt(16, Qt::Uninitialized);
    // Four random 32-bit words fill the 16 salt bytes.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(salt.data()),
                                          salt.size() / int(sizeof(quint32)));
    return QStringLiteral("%1$%2$%3$%4")
        .arg(kMethod)
        .arg(kIterations)
        .arg(QString::fromLatin1(salt.toBase64()),
             QString::fromLatin1(derive(password, salt, kIterations).toBase64()));
}

bool verify(const QString &password, const QString &stored)
{
    Parsed p;
    if (!parse(stored, &p))
        return false;
    const QByteArray actual = derive(password, p.salt, p.iterations);
    // Compare every byte so the time taken tells nothing about where they differ.
    unsigned char diff = 0;
    for (int i = 0; i < kKeyLength; ++i)
        diff |= static_cast<unsigned char>(actual.at(i) ^ p.key.at(i));
    return diff == 0;
}

bool isHash(const QString &stored)
{
    Parsed p;
    return parse(stored, &p);
}

void spendVerifyTime()
{
    static const QByteArray salt(16, '\x5a');
    // A fixed salt is enough here because the result is discarded; only the time of the derivation
    // matters.
    derive(QStringLiteral("-"), salt, kIterations);
}

} // namespace Password
