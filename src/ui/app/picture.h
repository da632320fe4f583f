#pragma once
// The program's picture (a coach), drawn so that no image file needs shipping.

#include <QPixmap>

QPixmap busPicture(int size);
