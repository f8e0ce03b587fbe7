#pragma once

#include <QImage>
#include <QString>

// The bar flasher frames, the gauge arc and the cone pictures: drawn in the
// same materials as the flasher dials (graphite bezel, deep blue bands, an
// ivory instrument face) so that the panel reads as one instrument.
namespace PanelPictures {

QImage barFlasherFrame(bool zoom); // 110 x 477
QImage gaugeArc(); // 77 x 30
QImage cone(bool wide, bool white); // 24 x 70 (8 degrees) or 46 x 70 (20 degrees)

} // namespace PanelPictures
