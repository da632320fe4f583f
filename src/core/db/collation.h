#pragma once
// Lists of names are sorted as a Russian reader expects (Ё beside Е, letter case
// aside), not in the engine's byte order.

#include <QCollator>
#include <QLocale>
#include <QStringList>
#include <algorithm>

namespace Collation {

inline QCollator russian()
{
    QCollator c(QLocale(QLocale::Russian, QLocale::Russia));
    c.setCaseSensitivity(Qt::CaseInsensitive);
    c.setNumericMode(true);
    return c;
}

// Sorts values by the text that `name` gives for each; equal texts keep their order.
template<typename List, typename Name>
void sortByName(List &values, Name name)
{
    const QCollator c = russian();
    std::stable_sort(values.begin(), values.end(),
                     [&](const auto &a, const auto &b) { return c.compare(name(a), name(b)) < 0; });
}

inline void sort(QStringList &names)
{
    sortByName(names, [](const QString &s) { return s; });
}

} // namespace Collation
